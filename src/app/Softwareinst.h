#pragma once
// The software-type dialog: one of seven types. Once a type is chosen, any
// change needs the service code. Closing the dialog by its title bar checks
// and stores the selection like OK.
#include <QDialog>
#include <functional>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

class TSoftWareKiezen : public QDialog {
    Q_OBJECT
public:
    explicit TSoftWareKiezen(QWidget *parent = nullptr);

    QGroupBox *rgSoftwareType;
    QRadioButton *items[7];
    QPushButton *butOK;
    QPushButton *butCancel;

    // The input box that asks for the service code: caption and prompt in,

    int itemIndex() const; // -1 when no item is selected
    void setItemIndex(int index);

    void FormShow();
    void butOKClick();
    // The close-box: runs the OK logic unless it already ran to an end;
    // false keeps the dialog open.
    bool FormClose();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    // The OK logic; true when the dialog may close.
    bool confirm();
    QButtonGroup *group_;
    bool confirmed = false;
};

extern TSoftWareKiezen *SoftWareKiezen;
