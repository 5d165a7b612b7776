#pragma once
// The login: the program's password in a masked box, asked once at
// start-up. A fresh installation is led on to the software type.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFormLogin : public QDialog {
    Q_OBJECT
public:
    explicit TFormLogin(QWidget *parent = nullptr);

    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3;

    void FormShow();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
};

extern TFormLogin *FormLogin;

// A masked password box of the settings field's width (20 characters).
QLineEdit *makePasswordEdit(QWidget *parent);
