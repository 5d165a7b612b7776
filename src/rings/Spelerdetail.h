#pragma once
// The fancier detail screen: one fancier's record and, in a grid beside it,
// his ring pairs (national or international list by software type), with the
// commands on the whole ring list.
#include <QDialog>
#include <functional>

class Cursor;
class CursorModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TDB3DGrid;

class TFormSpeler : public QDialog {
    Q_OBJECT
public:
    explicit TFormSpeler(QWidget *parent = nullptr);

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label8, *Label9;
    QLineEdit *DBEdit1; // Licentie
    QLineEdit *DBEdit2; // Naam
    QLineEdit *DBEdit3; // Adres
    QLineEdit *DBEdit4; // Postcode
    QLineEdit *DBEdit7; // Gemeente
    QComboBox *DBLookupComboBox1; // LandID
    QToolButton *SpeedButton1;    // the country list
    QLineEdit *DBEdit5, *DBEdit8; // Tel1, Tel2
    QLineEdit *DBEdit6, *DBEdit9; // Coordx, Coordy
    QPlainTextEdit *DBMemo1;      // Opmerking
    TDB3DGrid *DB3DGrid1;         // national rings
    TDB3DGrid *DB3DGrid2;         // international rings
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6, *BitBtn7, *BitBtn8;
    QPushButton *butCopy, *butVanDA, *butNaarDA;
    QCheckBox *CheckBox1, *CheckBox2;

    // Opens the country list modally; true when it closed with OK.
    std::function<bool()> openCountryList;

    // The ring list of the software type: TRingenInt in international ring
    // mode, TRingen otherwise.
    static Cursor *ringCursor();
    // Shows the ring grid of the software type's ring mode and hides the other.
    void showRingGridFor(int softwareType);

    void FormShow();
    void FormClose();
    void BitBtn1Click();
    void SpeedButton1Click();
    void DBEdit1KeyPress(QChar &key);
    void DBEdit6KeyPress(QChar &key);
    void DBEdit9KeyPress(QChar &key);
    void DB3DGrid1KeyPress(QChar &key);
    void DB3DGrid1ColEnter();
    void BitBtn4Click();
    void BitBtn5Click();
    void CheckBox2Click();
    void BitBtn7Click();
    void butCopyClick();
    void BitBtn8Click();
    void butNaarDAClick();
    void butVanDAClick();
    void BitBtn6Click();
    void BitBtn3Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFields();
    void buildGrids();
    void buildButtons();
    bool postFancierIfInserting();

    void placeLicenceCaret();

    CursorModel *ringenModel_;
    bool caretAfterClubCode_ = false;
    CursorModel *ringenIntModel_;
};

extern TFormSpeler *FormSpeler;
