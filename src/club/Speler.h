#pragma once
// The fancier list: the fanciers of the current club with a search field
// above each column, and the buttons to add, change, delete and print them.
#include <QDialog>
#include <functional>

class CursorModel;
class QLineEdit;
class QPushButton;
class TDBGrid;

class TFormSpelers : public QDialog {
    Q_OBJECT
public:
    explicit TFormSpelers(QWidget *parent = nullptr);

    TDBGrid *DBGrid1;
    QLineEdit *EditLicentie, *EditNaam, *EditAdres, *EditGemeente, *EditTel1;
    QPushButton *BitBtn2; // new
    QPushButton *BitBtn3; // change
    QPushButton *BitBtn4; // delete
    QPushButton *BitBtn5; // print preview of the fancier list
    QPushButton *BitBtn1; // close

    // The print preview of the fancier list, installed by the reports.
    std::function<void()> printFancierList;

    void FormShow();
    void FormActivate();
    void EditLicentieEnter();
    void EditLicentieChange(QLineEdit *searchField);
    void BitBtn2Click();
    void BitBtn3Click();
    void DBGrid1DblClick();
    void BitBtn4Click();
    void BitBtn5Click();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QLineEdit *> searchFields() const;
    bool fancierChosen() const;
    void alignSearchFields();
    void backToSearch();
    QWidget *searchIndent_;
    CursorModel *model_;
    bool emptying_ = false;
    bool columnsTaken_ = false;
    bool searchMatches_ = true; // the search text stands on a fancier
};

extern TFormSpelers *FormSpelers;
