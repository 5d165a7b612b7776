#pragma once
// The country chooser: every country, by name, in a grid that is also the
// one place where countries are added, changed and deleted.
#include <QDialog>

class CursorModel;
class QPushButton;
class TDB3DGrid;

class TFormLanden : public QDialog {
    Q_OBJECT
public:
    explicit TFormLanden(QWidget *parent = nullptr);

    TDB3DGrid *gridLanden;
    QPushButton *butKiezen;    // choose: closes with OK on the current country
    QPushButton *butAnnuleren; // cancel
    QPushButton *butHelp;      // hidden

    void FormShow();
    void butKiezenClick();
    void gridLandenDblClick();

    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    CursorModel *model_;
};

extern TFormLanden *FormLanden;
