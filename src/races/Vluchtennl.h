#pragma once
// The race list screen: the club's fixed list of 96 races, each with its
// name and whether it is in use, edited in the grid and sent to the device.
#include <QDialog>

class CursorModel;
class QPushButton;
class TDB3DGrid;

class TFormVluchtenNL : public QDialog {
    Q_OBJECT
public:
    explicit TFormVluchtenNL(QWidget *parent = nullptr);

    TDB3DGrid *DB3DGrid1;
    QPushButton *SpeedButton8; // To DRAVEL
    QPushButton *SpeedButton7; // From DRAVEL, hidden
    QPushButton *BitBtn3;      // Help, hidden
    QPushButton *BitBtn1;      // OK

    void FormShow();
    void SpeedButton8Click();
    void SpeedButton7Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    CursorModel *model_;
};

extern TFormVluchtenNL *FormVluchtenNL;
