#pragma once
// The other-functions menu: setup, the flight-data readout (international
// software types only), making and returning a backup, the information box
// (where the data lives), and close.
#include <QDialog>

class Backdrop;
class QFileDialog;
class QGridLayout;
class QPushButton;

class TFormOverige : public QDialog {
    Q_OBJECT
public:
    explicit TFormOverige(QWidget *parent = nullptr);

    QPushButton *butBackup, *butRestore, *butClose, *butInstellingen, *butInfo, *butReadOut;
    QPushButton *butImport; // import of an older installation's data
    Backdrop *imageAchtergrond;
    QFileDialog *SaveDialog1; // the readout's file

    void FormActivate();
    void butInstellingenClick();
    void butReadOutClick();
    void butBackupClick();
    void butInfoClick();
    void butRestoreClick();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
private:
    QGridLayout *buttonGrid_ = nullptr;
};

extern TFormOverige *FormOverige;
