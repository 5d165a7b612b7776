#pragma once
// What both PIN code dialogs share: a label above a plain text field that is
// emptied and focused each time the dialog is shown, and OK and Cancel.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class PincodeDialog : public QDialog {
    Q_OBJECT
public:
    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *BitBtn1; // OK
    QPushButton *BitBtn2; // Cancel

protected:
    explicit PincodeDialog(const QString &name, QWidget *parent);
    // Where a dialog adds controls between the text field and the buttons.
    QVBoxLayout *body() const { return body_; }
    // Empties the text field, focuses it and sets the texts they share.
    void showEmpty(int caption, int label);

private:
    QVBoxLayout *body_;
};
