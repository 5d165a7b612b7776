#pragma once
// The language chooser: a list of the seven languages. A click previews the
// chooser itself in that language; OK makes it the program's language and
// stores it; Cancel changes nothing.
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class TFormKiesTaal : public QDialog {
    Q_OBJECT
public:
    explicit TFormKiesTaal(QWidget *parent = nullptr);

    QLabel *Label1;
    QListWidget *ListBoxTalen;
    QPushButton *butOK, *butCancel;

    void FormShow();
    void ListBoxTalenClick();
    void butOKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setTexts();
    bool showing_ = false;
};

extern TFormKiesTaal *FormKiesTaal;
