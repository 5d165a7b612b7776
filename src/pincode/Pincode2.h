#pragma once
// Second step of a PIN code change: the new code, stored in the club record
// together with a line in the log shown below it.
#include <QDialog>

class CursorModel;
class QLabel;
class QLineEdit;
class QPushButton;
class TDBGrid;

class TFormPincode2 : public QDialog {
    Q_OBJECT
public:
    explicit TFormPincode2(QWidget *parent = nullptr);

    QLabel *Label1;
    QLineEdit *Edit1;
    QLabel *Label3;
    TDBGrid *DBGrid1; // the log, read-only
    QPushButton *BitBtn1; // OK
    QPushButton *BitBtn2; // Cancel

    void FormShow();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    CursorModel *model_;
};

extern TFormPincode2 *FormPincode2;
