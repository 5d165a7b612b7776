#pragma once
// The ring generation screen: a series of consecutive federation rings for
// the current fancier, opened modally from the fancier screen.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormGenereerRingen : public QDialog {
    Q_OBJECT
public:
    explicit TFormGenereerRingen(QWidget *parent = nullptr);

    QLineEdit *Edit1; // country
    QLineEdit *Edit4; // year
    QLineEdit *Edit2; // from
    QLineEdit *Edit3; // till
    QCheckBox *CheckBox1; // overwrite the fancier's ring list
    QPushButton *BitBtn1; // generate
    QPushButton *BitBtn2; // cancel
    QLabel *Label1, *Label2, *Label3, *Label4;

    void FormShow();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
};

extern TFormGenereerRingen *FormGenereerRingen;
