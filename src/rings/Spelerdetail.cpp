/*
 * The fancier dialog edits D1's current TSpeler record through bound fields and lists that
 * fancier's rings in one of two grids, national TRingen or international TRingenInt, chosen by the
 * software type. Its buttons append, delete, generate, copy and print rings, read and find them at
 * the antenna, and send the fancier to or from the device. Most handlers post first, because a
 * ring row needs its fancier's ID. Closing in any way passes through done() and FormClose, which
 * cancels what is still pending. Store calls run through guarded(), and a false result stops the
 * handler.
 */
#include "rings/Spelerdetail.h"

#include "base/Messages.h"
#include "base/Strings.h"
#include "club/Kiesliefhebber.h"
#include "club/Landen.h"
#include "data/Data1.h"
#include "data/RecordRules.h"
#include "data/SoftwareType.h"
#include "link/Communicatie.h"
#include "reports/RepLiefhebber.h"
#include "rings/FancierDownload.h"
#include "rings/FancierUpload.h"
#include "rings/Genringen.h"
#include "rings/Kiesduif.h"
#include "rings/ReadingRun.h"
#include "rings/RingFind.h"
#include "ui/DBGrid3D.h"
#include "ui/FieldBinding.h"
#include "ui/FormParts.h"
#include "transfer/TransferButtons.h"
#include "ui/KeyFilter.h"
#include "ui/UnsavedChanges.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TFormSpeler *FormSpeler = nullptr;

namespace {
// Posts a cursor that is in edit or insert state; true when it is browsing after.
bool postIfEditing(Cursor *c)
{
    // False both when guarded reports a failure and when the cursor is still editing afterwards,
    // so a caller never goes on with an unsaved row.
    return guarded([c] { return !c->isEditing() || c->post(); }) && !c->isEditing();
}
} // namespace

TFormSpeler::TFormSpeler(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSpeler"));
    resize(900, 520);
    // Fields and grids come first, because buildButtons lays out the edits, the combo box and both
    // grids.
    buildFields();
    buildGrids();
    buildButtons();
    // False when FormLanden does not exist or the user does not accept; SpeedButton1Click then
    // changes nothing.
    openCountryList = [] { return FormLanden && FormLanden->exec() == QDialog::Accepted; };
    // Handed a test for unsaved changes and BitBtn1Click as the way to save them.
    UnsavedChanges::guard(
        this,
        [] {
            const auto changed = [](const Cursor *c) { return c->isEditing() && c->isModified(); };
            // Both ring cursors are checked, whichever grid is shown.
            return changed(D1->TSpeler) || changed(D1->TRingen) || changed(D1->TRingenInt);
        },
        [this] { BitBtn1Click(); });
}

void TFormSpeler::buildFields()
{
    auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto edit = [this](const char *name, const QString &field, FieldBinding::CharCase charCase) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        FieldBinding::bind(e, D1->TSpeler, field, charCase);
        return e;
    };
    using CC = FieldBinding::CharCase;
    Label1 = label("Label1");
    Label2 = label("Label2");
    Label3 = label("Label3");
    Label4 = label("Label4");
    Label8 = label("Label8");
    Label5 = label("Label5");
    Label6 = label("Label6");
    Label9 = label("Label9");
    DBEdit1 = edit("DBEdit1", QStringLiteral("Licentie"), CC::Normal);
    DBEdit2 = edit("DBEdit2", QStringLiteral("Naam"), CC::Upper);
    DBEdit3 = edit("DBEdit3", QStringLiteral("Adres"), CC::Upper);
    DBEdit4 = edit("DBEdit4", QStringLiteral("Postcode"), CC::Upper);
    DBEdit7 = edit("DBEdit7", QStringLiteral("Gemeente"), CC::Upper);
    DBEdit5 = edit("DBEdit5", QStringLiteral("Tel1"), CC::Normal);
    DBEdit8 = edit("DBEdit8", QStringLiteral("Tel2"), CC::Normal);
    DBEdit6 = edit("DBEdit6", QStringLiteral("Coordx"), CC::Normal);
    DBEdit9 = edit("DBEdit9", QStringLiteral("Coordy"), CC::Normal);
    DBLookupComboBox1 = new QComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    FieldBinding::bindLookup(DBLookupComboBox1, D1->TSpeler, QStringLiteral("LandID"), D1->TLanden,
                             QStringLiteral("ID"), QStringLiteral("Land"));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    FieldBinding::bind(DBMemo1, D1->TSpeler, QStringLiteral("Opmerking"));

    // The key handlers take the character by reference and blank it to drop it. DBEdit1 also has
    // this form as its event filter, for the caret placement on FocusIn.
    KeyFilter::install(DBEdit1, [this](QChar &k) { DBEdit1KeyPress(k); });
    DBEdit1->installEventFilter(this);
    KeyFilter::install(DBEdit6, [this](QChar &k) { DBEdit6KeyPress(k); });
    KeyFilter::install(DBEdit9, [this](QChar &k) { DBEdit9KeyPress(k); });
    connect(SpeedButton1, &QToolButton::clicked, this, &TFormSpeler::SpeedButton1Click);
}

void TFormSpeler::buildGrids()
{
    ringenModel_ = new CursorModel(D1->TRingen, this);
    // FormShow titles these columns by index, in this order: CVolgnr, DBRing, ELRing, Geslacht.
    ringenModel_->setColumns({{QStringLiteral("CVolgnr"), QString(), true},
                              {QStringLiteral("DBRing"), QString(), false},
                              {QStringLiteral("ELRing"), QString(), true},
                              {QStringLiteral("Geslacht"), QString(), false}});
    ringenIntModel_ = new CursorModel(D1->TRingenInt, this);
    // Here Geslacht and Color come before ELRing. FormShow's list {137,138,140,141,139} keeps each
    // field's title: Geslacht gets 140 in both grids and ELRing gets 139.
    ringenIntModel_->setColumns({{QStringLiteral("CVolgnr"), QString(), true},
                                 {QStringLiteral("DBRing"), QString(), false},
                                 {QStringLiteral("Geslacht"), QString(), false},
                                 {QStringLiteral("Color"), QString(), false},
                                 {QStringLiteral("ELRing"), QString(), false}});

    DB3DGrid1 = new TDB3DGrid(this);
    DB3DGrid1->setObjectName(QStringLiteral("DB3DGrid1"));
    DB3DGrid1->setAlwaysShowEditor(true);
    DB3DGrid1->setModel(ringenModel_);
    DB3DGrid1->setColumnWidth(0, 24);
    DB3DGrid1->setColumnWidth(1, 110);
    DB3DGrid1->setColumnWidth(2, 80);
    DB3DGrid1->setColumnWidth(3, 38);

    DB3DGrid2 = new TDB3DGrid(this);
    DB3DGrid2->setObjectName(QStringLiteral("DB3DGrid2"));
    DB3DGrid2->setModel(ringenIntModel_);
    DB3DGrid2->setColumnWidth(0, 28);
    DB3DGrid2->setColumnWidth(1, 160);
    DB3DGrid2->setColumnWidth(2, 64);
    DB3DGrid2->setColumnWidth(3, 64);
    DB3DGrid2->setColumnWidth(4, 61);
    // showRingGridFor shows exactly one of the two grids later.
    DB3DGrid2->hide();

    for (TDB3DGrid *grid : {DB3DGrid1, DB3DGrid2}) {
        grid->setMinimumWidth(300);
        // Both grids share the national grid's handlers: letters become capitals, and entering a
        // column posts a new fancier.
        grid->onKeyPress = [this](QChar &k) { DB3DGrid1KeyPress(k); };
        connect(grid, &TDBGrid::colEnter, this, &TFormSpeler::DB3DGrid1ColEnter);
    }
}

void TFormSpeler::buildButtons()
{
    BitBtn1 = namedButton(this, "BitBtn1", QStringLiteral("&OK"));
    BitBtn1->setDefault(true); // Enter in a field saves; the device buttons never take it
    BitBtn2 = namedButton(this, "BitBtn2");
    BitBtn4 = namedButton(this, "BitBtn4");
    BitBtn5 = namedButton(this, "BitBtn5");
    BitBtn6 = namedButton(this, "BitBtn6");
    BitBtn7 = namedButton(this, "BitBtn7");
    butCopy = namedButton(this, "butCopy");
    BitBtn8 = namedButton(this, "BitBtn8");
    // Tab skips it; it takes the focus only when clicked.
    BitBtn8->setFocusPolicy(Qt::ClickFocus);
    BitBtn3 = namedButton(this, "BitBtn3");
    butVanDA = namedButton(this, "butVanDA");
    butNaarDA = namedButton(this, "butNaarDA");
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    // Checked before toggled is connected, so building the dialog does not change the ring index.
    CheckBox2->setChecked(true);
    // The device commands (upload, download, reading and finding a ring at
    // the antenna) come with their own handlers.
    for (QPushButton *b : {butVanDA, butNaarDA, BitBtn6, BitBtn3})
        b->setEnabled(false);

    // Fancier fields on the left.
    auto *fields = new QGridLayout;
    auto *slash = new QLabel(QStringLiteral("/"), this);
    auto *postcodeRow = new QHBoxLayout;
    postcodeRow->addWidget(DBEdit4, 1);
    postcodeRow->addWidget(DBEdit7, 3);
    auto *countryRow = new QHBoxLayout;
    countryRow->addWidget(DBLookupComboBox1, 1);
    countryRow->addWidget(SpeedButton1);
    auto *phoneRow = new QHBoxLayout;
    phoneRow->addWidget(DBEdit5);
    phoneRow->addWidget(DBEdit8);
    auto *coordRow = new QHBoxLayout;
    coordRow->addWidget(DBEdit6);
    coordRow->addWidget(slash);
    coordRow->addWidget(DBEdit9);
    coordRow->addStretch();
    DBEdit1->setMaximumWidth(110);
    DBEdit6->setMaximumWidth(80);
    DBEdit9->setMaximumWidth(80);
    // r moves on after each row's field, so it ends one past the memo row (8), and r - 1 (7) gives
    // the memo the spare height.
    int r = 0;
    fields->addWidget(Label1, r, 0);
    fields->addWidget(DBEdit1, r++, 1, Qt::AlignLeft);
    fields->addWidget(Label2, r, 0);
    fields->addWidget(DBEdit2, r++, 1);
    fields->addWidget(Label3, r, 0);
    fields->addWidget(DBEdit3, r++, 1);
    fields->addWidget(Label4, r, 0);
    fields->addLayout(postcodeRow, r++, 1);
    fields->addWidget(Label8, r, 0);
    fields->addLayout(countryRow, r++, 1);
    fields->addWidget(Label5, r, 0);
    fields->addLayout(phoneRow, r++, 1);
    fields->addWidget(Label6, r, 0);
    fields->addLayout(coordRow, r++, 1);
    fields->addWidget(Label9, r, 0, Qt::AlignTop);
    fields->addWidget(DBMemo1, r++, 1);
    fields->setRowStretch(r - 1, 1);

    auto *devices = new QHBoxLayout;
    devices->addWidget(butVanDA);
    devices->addWidget(butNaarDA);
    devices->addStretch();
    devices->addLayout(TransferButtons::csvButtons(this, TransferButtons::List::Rings));
    auto *left = new QVBoxLayout;
    left->addLayout(fields, 1);
    left->addLayout(devices);

    // The ring grids stand at the right edge.
    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(DB3DGrid1, 1);
    top->addWidget(DB3DGrid2, 1);

    auto *checks = new QVBoxLayout;
    checks->addWidget(CheckBox1);
    checks->addWidget(CheckBox2);
    auto *panel = new QHBoxLayout;
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn4, BitBtn5, BitBtn6, BitBtn7, butCopy, BitBtn8, BitBtn3})
        panel->addWidget(b);
    panel->addLayout(checks);
    panel->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(panel);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormSpeler::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormSpeler::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormSpeler::BitBtn5Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TFormSpeler::BitBtn7Click);
    connect(butCopy, &QPushButton::clicked, this, &TFormSpeler::butCopyClick);
    connect(BitBtn8, &QPushButton::clicked, this, &TFormSpeler::BitBtn8Click);
    // Reading and finding rings at the antenna.
    connect(BitBtn6, &QPushButton::clicked, this, &TFormSpeler::BitBtn6Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormSpeler::BitBtn3Click);
    // The device buttons are enabled only once their handlers are connected.
    BitBtn6->setEnabled(true);
    BitBtn3->setEnabled(true);
    // Also when a command ticks the box itself.
    connect(CheckBox2, &QCheckBox::toggled, this, &TFormSpeler::CheckBox2Click);
    // The fancier to and from his timing unit.
    butNaarDA->setEnabled(true);
    butVanDA->setEnabled(true);
    connect(butNaarDA, &QPushButton::clicked, this, &TFormSpeler::butNaarDAClick);
    connect(butVanDA, &QPushButton::clicked, this, &TFormSpeler::butVanDAClick);
}

Cursor *TFormSpeler::ringCursor()
{
    // Chosen again on every call, so a change of software type applies to the next command.
    return SoftwareType::usesInternationalRings(D1->softwareType()) ? D1->TRingenInt : D1->TRingen;
}

void TFormSpeler::showRingGridFor(int softwareType)
{
    const bool international = SoftwareType::usesInternationalRings(softwareType);
    DB3DGrid1->setVisible(!international);
    DB3DGrid2->setVisible(international);
}

void TFormSpeler::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TFormSpeler::FormShow()
{
    setWindowTitle(LangString(128));
    Label1->setText(LangString(129));
    Label2->setText(LangString(130));
    Label3->setText(LangString(131));
    Label4->setText(LangString(132));
    Label8->setText(LangString(133));
    Label5->setText(LangString(134));
    Label6->setText(LangString(135));
    Label9->setText(LangString(136));
    // Title numbers by column index, matching the column order set in buildGrids.
    const int titles1[] = {137, 138, 139, 140};
    for (int i = 0; i < 4; ++i)
        ringenModel_->setColumnTitle(i, LangString(titles1[i]));
    const int titles2[] = {137, 138, 140, 141, 139};
    for (int i = 0; i < 5; ++i)
        ringenIntModel_->setColumnTitle(i, LangString(titles2[i]));
    BitBtn2->setText(LangString(196));
    BitBtn8->setText(LangString(193));
    BitBtn4->setText(LangString(153));
    BitBtn5->setText(LangString(154));
    BitBtn6->setText(LangString(155));
    BitBtn7->setText(LangString(156));
    BitBtn3->setText(LangString(206));
    butVanDA->setText(LangString(157));
    butNaarDA->setText(LangString(158));
    butCopy->setText(LangString(159));
    CheckBox1->setText(LangString(7));
    CheckBox2->setText(LangString(8));

    const int type = D1->softwareType();
    // The grid of the ring mode; start-up and the software-type choice set
    // it too, this keeps the screen right whoever changed the type.
    showRingGridFor(type);
    DBEdit1->setFocus();
    // Shown again when the software type changes back: the rule holds at once.
    BitBtn3->setVisible(type == 1 || type == 2 || type == 3);
    // A new fancier of these types starts with the club code and "/".
    caretAfterClubCode_ = type == 1 || type == 2 || type == 3 || type == 6;
    // The caret goes to min(5, length): a licence of 3 characters gets it at 3, an empty one at 0.
    placeLicenceCaret();
    // Each rule both ways, so that a changed software type shows at once.
    const bool international = SoftwareType::usesInternationalRings(type);
    // Ring generation and the DBRing question exist only for the national list.
    BitBtn7->setVisible(!international);
    CheckBox1->setVisible(!international);
    // The result is not used; the screen opens either way.
    guarded([] { D1->CollectLinkedElRings(); });
    // The Color column is hidden on type 6 and shown on every other type.
    DB3DGrid2->setColumnHidden(ringenIntModel_->columnOf(QStringLiteral("Color")), type == 6);
}

void TFormSpeler::placeLicenceCaret()
{
    if (caretAfterClubCode_)
        DBEdit1->setCursorPosition(qMin(5, DBEdit1->text().size()));
}

// The licence edit selects its text when the focus arrives with the window;
// the caret goes after the club code once that is done.
bool TFormSpeler::eventFilter(QObject *watched, QEvent *event)
{
    // The placement is deferred until the edit has handled its own FocusIn. The flag is then
    // cleared, so later returns of the focus keep the user's caret.
    if (watched == DBEdit1 && event->type() == QEvent::FocusIn && caretAfterClubCode_)
        QTimer::singleShot(0, this, [this] {
            placeLicenceCaret();
            caretAfterClubCode_ = false;
        });
    return QDialog::eventFilter(watched, event);
}

// OK: the fancier, then a pending ring edit, are posted. A post that fails
// keeps the screen open with the user's changes, so nothing typed is lost.
void TFormSpeler::BitBtn1Click()
{
    // The fancier goes first, since a new ring row needs his ID.
    if (!postIfEditing(D1->TSpeler))
        return;
    // Only the cursor of the current ring mode is posted; FormClose cancels the other.
    if (!postIfEditing(ringCursor()))
        return;
    accept();
}

void TFormSpeler::done(int result)
{
    // FormClose runs on OK and on Cancel alike; after OK the edits are already posted and there is
    // nothing left to cancel.
    FormClose();
    QDialog::done(result);
}

// Closing in any way drops the fancier's unsaved changes; a new fancier that
// was never posted disappears. Pending ring edits of both grids go too (OK
// has saved them before): left pending, the next move would save them.
void TFormSpeler::FormClose()
{
    // Both ring cursors, since the software type may have switched the grid while one was being
    // edited.
    for (Cursor *rings : {D1->TRingen, D1->TRingenInt})
        if (rings->isEditing())
            guarded([rings] { rings->cancel(); });
    if (D1->TSpeler->isEditing())
        guarded([] { D1->TSpeler->cancel(); });
}

void TFormSpeler::SpeedButton1Click()
{
    // Without a confirmed choice the fancier keeps his country.
    if (!openCountryList || !openCountryList())
        return;
    guarded([] {
        // A fancier already in edit or insert state is not put into edit again. A refused edit
        // leaves LandID untouched.
        if (!D1->TSpeler->isEditing() && !D1->TSpeler->edit())
            return false;
        // Takes the ID of whatever record TLanden stands on.
        D1->TSpeler->setValue(QStringLiteral("LandID"), D1->TLanden->id());
        return true;
    });
}

void TFormSpeler::DBEdit1KeyPress(QChar &key)
{
    // Backspace always passes, so a wrong character can still be removed.
    if (!RecordRules::licenceCharacterAllowed(D1->softwareType(), key) && key != QLatin1Char('\b'))
        key = QChar();
}

void TFormSpeler::DBEdit6KeyPress(QChar &key)
{
    if (!RecordRules::coordinateCharacterAllowed(key))
        key = QChar();
}

void TFormSpeler::DBEdit9KeyPress(QChar &key)
{
    // The second coordinate follows the same character rule as the first.
    DBEdit6KeyPress(key);
}

void TFormSpeler::DB3DGrid1KeyPress(QChar &key)
{
    // Only ASCII a to z are raised; other characters pass unchanged.
    if (key >= QLatin1Char('a') && key <= QLatin1Char('z'))
        key = key.toUpper();
}

bool TFormSpeler::postFancierIfInserting()
{
    // A saved fancier, even in edit state, is not posted here, and his edits stay pending for OK
    // or Cancel.
    if (D1->TSpeler->state() != Cursor::State::Insert)
        return true;
    return guarded([] { return D1->TSpeler->post(); });
}

// A ring row needs its fancier's ID: a new fancier is posted as soon as the
// user enters the ring grid.
void TFormSpeler::DB3DGrid1ColEnter()
{
    // The result is not used; a refused post has already shown its reason.
    postFancierIfInserting();
}

void TFormSpeler::BitBtn4Click()
{
    if (!postFancierIfInserting())
        return;
    Cursor *rings = ringCursor();
    if (!guarded([rings] { return rings->append(); }))
        return;
    // The grid that is visible gets the focus, so typing goes into the new row.
    TDB3DGrid *grid = DB3DGrid2->isVisible() ? DB3DGrid2 : DB3DGrid1;
    grid->setFocus();
}

void TFormSpeler::BitBtn5Click()
{
    Cursor *rings = ringCursor();
    // With no ring there is nothing to delete.
    if (rings->isEmpty())
        return;
    const bool national = rings == D1->TRingen;
    // The flag is set only around a national delete and cleared after the call, whatever remove
    // answered.
    if (national)
        D1->deletingRingPair = true;
    guarded([rings] { return rings->remove(); });
    D1->deletingRingPair = false;
}

void TFormSpeler::CheckBox2Click()
{
    Cursor *rings = ringCursor();
    guarded([this, rings] {
        // Checked sorts by OpRingSort; unchecked by OpSpelerID.
        rings->setIndexName(CheckBox2->isChecked() ? QStringLiteral("OpRingSort") : QStringLiteral("OpSpelerID"));
    });
}

void TFormSpeler::BitBtn7Click()
{
    if (!postFancierIfInserting())
        return;
    // A new fancier is posted first, so the generated rings have his ID.
    FormGenereerRingen->exec();
}

void TFormSpeler::butCopyClick()
{
    FormKiesLiefhebber->exec();
}

// The card of this fancier with his rings, in the print preview.
void TFormSpeler::BitBtn8Click()
{
    // A ring just typed is saved first, or the card would print without it;
    // a save that is refused has said why.
    if (!postIfEditing(ringCursor()))
        return;
    // Run through guarded, so a failing print does not close the dialog.
    guarded([] { printFancierCard(); });
}

void TFormSpeler::butNaarDAClick()
{
    // Because toggled is connected, ticking the box also switches the ring index to OpRingSort
    // before the upload.
    CheckBox2->setChecked(true); // the rings are checked and sent by year and number
    guarded([] { return FancierUpload::upload(serialLink()); });
}

void TFormSpeler::butVanDAClick()
{
    guarded([] { return FancierDownload::download(serialLink()); });
}

void TFormSpeler::BitBtn6Click()
{
    // Only the link is given here; askDBRing, chooseRing and repaint keep their defaults until set
    // below.
    ReadingRun run{serialLink()};
    // ReadingRun itself ignores this on the international list, where the box is hidden.
    run.askDBRing = CheckBox1->isChecked();
    // Without FormKiesDuif, or when the user does not accept, the run discards that chip and reads
    // the next one.
    run.chooseRing = [] { return FormKiesDuif && FormKiesDuif->exec() == QDialog::Accepted; };
    // Repaints this dialog after each saved ring, since the device wait keeps the event loop busy.
    run.repaint = [this] { repaint(); };
    run.run();
}

void TFormSpeler::BitBtn3Click()
{
    // findRings posts a new fancier and a pending ring itself before reading.
    findRings(serialLink());
}
