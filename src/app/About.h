#pragma once
// The information box: program name, version and the maker's line.
#include <QDialog>

class Backdrop;
class QLabel;
class QPushButton;

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget *parent = nullptr);

    QLabel *labelAboutVersion, *labelVersion, *labelTitel;
    QPushButton *butOK;
    Backdrop *imageAchtergrond;

    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;
};

extern TFormAbout *FormAbout;
