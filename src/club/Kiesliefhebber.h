#pragma once
// The fancier chooser: the fanciers of every club; choosing one copies all
// rings of the fancier shown in the fancier screen to him.
#include <QDialog>

class CursorModel;
class QPushButton;
class TDBGrid;

class TFormKiesLiefhebber : public QDialog {
    Q_OBJECT
public:
    explicit TFormKiesLiefhebber(QWidget *parent = nullptr);

    TDBGrid *DBGrid1;
    QPushButton *BitBtn1; // choose: copies, then closes with OK
    QPushButton *BitBtn2; // cancel

    void FormShow();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    CursorModel *model_;
};

extern TFormKiesLiefhebber *FormKiesLiefhebber;
