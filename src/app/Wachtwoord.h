/*
 * Declares the password-change dialog, whose OK handler checks the three fields against the stored
 * password and reports the first failed test through the private refuse.
 */
#pragma once
// The password change: old password, new password and its repetition.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFormWachtwoord : public QDialog {
    Q_OBJECT
public:
    explicit TFormWachtwoord(QWidget *parent = nullptr);

    QLabel *Label1, *Label2, *Label3;
    QLineEdit *EditOud, *EditNieuw1, *EditNieuw2;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3;

    void FormShow();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refuse(int text, QLineEdit *focus);
};

extern TFormWachtwoord *FormWachtwoord;
