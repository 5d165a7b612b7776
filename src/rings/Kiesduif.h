#pragma once
// The ring choice of the reading run: the fancier's national rings, of which
// the user picks the federation ring that the chip just read belongs to.
// Picking a row moves the national ring cursor itself.
#include <QDialog>

class CursorModel;
class QPushButton;
class TDBGrid;

class TFormKiesDuif : public QDialog {
    Q_OBJECT
public:
    explicit TFormKiesDuif(QWidget *parent = nullptr);

    TDBGrid *gridDuiven;
    QPushButton *butOK;        // closes with OK
    QPushButton *butAnnuleren; // closes with Cancel, as Escape does

private:
    CursorModel *model_;
};

extern TFormKiesDuif *FormKiesDuif;
