#pragma once
// The race-badge screen: the PC list (left) and the Velmar list (right)
// side by side, the arrows that copy between them, and the buttons that
// send the Velmar list to the device, read it back, and read a badge at
// the antenna into the current PC race.
#include <QDialog>
#include <QToolButton>

class CursorModel;
class QLabel;
class QPushButton;
class TDBGrid;

class TFormVluchten : public QDialog {
    Q_OBJECT
public:
    explicit TFormVluchten(QWidget *parent = nullptr);

    QLabel *Label1, *Label2;   // headings of the PC and the Velmar list
    TDBGrid *DBGrid1;          // PC list
    TDBGrid *DBGrid2;          // Velmar list
    QPushButton *BitBtn4;      // Insert (PC list)
    QPushButton *BitBtn5;      // Delete race (PC list)
    QPushButton *BitBtn6;      // Read Badge
    QToolButton *SpeedButton1; // all PC races to the Velmar list
    QToolButton *SpeedButton2; // the current PC race to the Velmar list
    QToolButton *SpeedButton3; // the current Velmar race to the PC list
    QToolButton *SpeedButton4; // the PC list replaced by the Velmar list
    QPushButton *BitBtn2;      // Delete race (Velmar list)
    QPushButton *SpeedButton8; // To VELMAR
    QPushButton *SpeedButton7; // From VELMAR
    QPushButton *BitBtn3;      // Help, hidden
    QPushButton *BitBtn1;      // OK

    void FormShow();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void DBGrid1DblClick();
    void DBGrid2DblClick();
    void BitBtn2Click();
    void SpeedButton8Click();
    void SpeedButton7Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    CursorModel *pcModel_;
    CursorModel *velmarModel_;
};

extern TFormVluchten *FormVluchten;
