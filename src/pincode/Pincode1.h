#pragma once
// First step of a PIN code change: the current code of the club. Only when
// it matches does the second step open.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFormPincode1 : public QDialog {
    Q_OBJECT
public:
    explicit TFormPincode1(QWidget *parent = nullptr);

    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *BitBtn1; // OK
    QPushButton *BitBtn2; // Cancel

    void FormShow();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
};

extern TFormPincode1 *FormPincode1;
