#pragma once
// The club screen: the data of the current club, its PIN code (shown only
// as "*" characters, changed through the PIN code dialogs), and the
// buttons that send the club number and PIN code to the Velmar device and
// read the club number back.
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TFormMaatschappij : public QDialog {
    Q_OBJECT
public:
    explicit TFormMaatschappij(QWidget *parent = nullptr);

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7;
    QLineEdit *DBEdit1, *DBEdit2; // Naam1, Naam2
    QLineEdit *DBEdit3;           // Straat
    QLineEdit *DBEdit4, *DBEdit7; // Postcode, Gemeente
    QComboBox *DBLookupComboBox1; // LandID
    QToolButton *SpeedButton1;    // country chooser
    QLineEdit *DBEdit5, *DBEdit8; // Tel1, Tel2
    QLineEdit *DBEdit6;           // ClubID
    QLineEdit *DBEdit9;           // Pincode, read-only, "*" characters
    QToolButton *SpeedButton10;   // PIN code change
    QGroupBox *GroupBox2;         // race badges, hidden
    QLineEdit *DBEdit10, *DBEdit11, *DBEdit12, *DBEdit13, *DBEdit14;
    QPushButton *SpeedButton7;    // club data from the device
    QPushButton *SpeedButton8;    // club data to the device
    QPushButton *BitBtn1;         // OK
    QPushButton *BitBtn2;         // Cancel
    QPushButton *BitBtn3;         // Help, hidden

    void FormShow();
    void SpeedButton1Click();
    void SpeedButton7Click();
    void SpeedButton8Click();
    void SpeedButton10Click();
    void BitBtn1Click();
    // Any close but OK: a pending edit or insert is discarded.
    void FormClose();

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
};

extern TFormMaatschappij *FormMaatschappij;
