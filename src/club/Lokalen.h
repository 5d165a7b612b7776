#pragma once
// The clubs overview: every club kept on this PC, with new, change, delete
// and "Activate", which makes the selected club the default one. Closing it
// returns the club cursor to the default club.
#include <QDialog>

class CursorModel;
class QPushButton;
class TDB3DGrid;

class TFormLokalen : public QDialog {
    Q_OBJECT
public:
    explicit TFormLokalen(QWidget *parent = nullptr);

    TDB3DGrid *DBGrid1;
    QPushButton *butZetStandaard; // make the selected club the default
    QPushButton *butNieuw;
    QPushButton *butWijzigen;
    QPushButton *butWissen;
    QPushButton *butPrint;        // hidden, no action
    QPushButton *butClose;        // also Escape

    void FormShow();
    void butZetStandaardClick();
    void butNieuwClick();
    void butWijzigenClick();
    void DBGrid1DblClick();
    void butWissenClick();
    void butCloseClick();
    void FormClose();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    CursorModel *model_;
};

extern TFormLokalen *FormLokalen;
