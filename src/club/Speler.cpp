#include "club/Speler.h"

#include "base/Messages.h"
#include "base/Registry.h"
#include "base/Strings.h"
#include "data/Data1.h"
#include "rings/Spelerdetail.h"
#include "transfer/TransferButtons.h"
#include "ui/DBGrid.h"
#include "ui/FormParts.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormSpelers *FormSpelers = nullptr;

namespace {
// The five columns of the list, each with the search field above it.
const char *const kColumns[] = {"Licentie", "Naam", "Adres", "Gemeente", "Tel1"};
} // namespace

TFormSpelers::TFormSpelers(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSpelers"));
    resize(760, 480);
    model_ = new CursorModel(D1->TSpeler, this);
    QList<CursorModel::Column> columns;
    for (const char *field : kColumns)
        columns.append({QLatin1String(field), QString(), true});
    model_->setColumns(columns);

    // The search fields stand above their columns. They follow the columns'
    // widths and ask no room of their own: the grid sizes the window.
    auto *searchBar = new QWidget(this);
    searchBar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto *searchRow = new QHBoxLayout(searchBar);
    searchRow->setContentsMargins(0, 0, 0, 0);
    searchRow->setSpacing(0);
    searchIndent_ = new QWidget(this);
    searchRow->addWidget(searchIndent_);
    QLineEdit **fields[] = {&EditLicentie, &EditNaam, &EditAdres, &EditGemeente, &EditTel1};
    for (int i = 0; i < 5; ++i) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Edit") + QLatin1String(kColumns[i]));
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { EditLicentieChange(edit); });
        searchRow->addWidget(edit);
        *fields[i] = edit;
    }
    searchRow->addStretch();

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setModel(model_);
    DBGrid1->setColumnWidth(0, 90);
    DBGrid1->setColumnWidth(1, 200);
    DBGrid1->setColumnWidth(2, 180);
    DBGrid1->setColumnWidth(3, 140);
    DBGrid1->setColumnWidth(4, 110);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionResized, this, &TFormSpelers::alignSearchFields);
    alignSearchFields();

    BitBtn2 = namedButton(this, "BitBtn2");
    BitBtn3 = namedButton(this, "BitBtn3");
    BitBtn4 = namedButton(this, "BitBtn4");
    BitBtn5 = namedButton(this, "BitBtn5");
    BitBtn1 = namedButton(this, "BitBtn1");
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {BitBtn2, BitBtn3, BitBtn4, BitBtn5})
        buttons->addWidget(b);
    buttons->addLayout(TransferButtons::csvButtons(this, TransferButtons::List::Fanciers));
    buttons->addStretch();
    buttons->addWidget(BitBtn1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(searchBar);
    layout->addWidget(DBGrid1);
    layout->addLayout(buttons);

    connect(BitBtn2, &QPushButton::clicked, this, &TFormSpelers::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormSpelers::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormSpelers::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormSpelers::BitBtn5Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFormSpelers::DBGrid1DblClick);
}

void TFormSpelers::alignSearchFields()
{
    searchIndent_->setFixedWidth(DBGrid1->verticalHeader()->width() + DBGrid1->frameWidth());
    const QList<QLineEdit *> fields = searchFields();
    for (int i = 0; i < fields.size(); ++i)
        fields.at(i)->setFixedWidth(DBGrid1->columnWidth(i));
}

QList<QLineEdit *> TFormSpelers::searchFields() const
{
    return {EditLicentie, EditNaam, EditAdres, EditGemeente, EditTel1};
}

namespace {
const QString ColumnsKey = QStringLiteral("Windows/FormSpelers/columns");
}

void TFormSpelers::showEvent(QShowEvent *event)
{
    // The column widths the user left in the last run, once.
    if (!columnsTaken_) {
        columnsTaken_ = true;
        QList<int> widths;
        for (const QVariant &w : openUserSettings()->value(ColumnsKey).toList())
            widths << w.toInt();
        DBGrid1->setColumnWidths(widths);
    }
    FormShow();
    QDialog::showEvent(event);
}

void TFormSpelers::hideEvent(QHideEvent *event)
{
    QVariantList widths;
    for (int w : DBGrid1->columnWidths())
        widths << w;
    openUserSettings()->setValue(ColumnsKey, widths);
    QDialog::hideEvent(event);
}

void TFormSpelers::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    QDialog::changeEvent(event);
}

void TFormSpelers::FormShow()
{
    BitBtn2->setText(LangString(190));
    BitBtn3->setText(LangString(191));
    BitBtn4->setText(LangString(192));
    BitBtn5->setText(LangString(193));
    BitBtn1->setText(LangString(194));
    for (int i = 0; i < 5; ++i)
        model_->setColumnTitle(i, LangString(122 + i));
    FormActivate();
    EditLicentie->setFocus();
}

void TFormSpelers::FormActivate()
{
    setWindowTitle(LangString(121) + D1->TMaatschappij->text(QStringLiteral("Naam1")));
}

bool TFormSpelers::eventFilter(QObject *watched, QEvent *event)
{
    if (!searchFields().contains(watched))
        return QDialog::eventFilter(watched, event);
    // Moving into a search field within the window empties them all; the
    // focus coming back with the window (from another program, a closed
    // context menu) leaves the search and the chosen fancier as they were.
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            EditLicentieEnter();
    }
    // Enter opens the fancier the search stands on, as a double click does.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (searchMatches_)
                DBGrid1DblClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Entering any search field empties all five.
void TFormSpelers::EditLicentieEnter()
{
    for (QLineEdit *field : searchFields())
        field->clear();
}

// One handler for the five search fields: the field searched is named by
// the search field's name without "Edit". The first fancier in the list's
// order whose field begins with the text, case ignored, becomes current.
// When none does, the fancier of the last match stays chosen and in view.
void TFormSpelers::EditLicentieChange(QLineEdit *searchField)
{
    const QString field = searchField->objectName().mid(4);
    bool found = false;
    guarded([&] {
        found = D1->TSpeler->locate(field, searchField->text(),
                                    LocateOption::CaseInsensitive | LocateOption::PartialKey);
    });
    searchMatches_ = found;
    if (!found) {
        if (DBGrid1->currentIndex().isValid())
            DBGrid1->scrollTo(DBGrid1->currentIndex());
        return;
    }
    // A match on the fancier already current does not move the cursor: show
    // him again after a text that matched nothing.
    const int row = D1->TSpeler->currentRow();
    if (DBGrid1->currentIndex().row() != row)
        DBGrid1->setCurrentIndex(model_->index(row, 0));
}

// Change and Delete act only on the fancier the list shows as chosen.
bool TFormSpelers::fancierChosen() const
{
    return !D1->TSpeler->isEmpty() && DBGrid1->currentIndex().isValid();
}

void TFormSpelers::BitBtn2Click()
{
    if (!guarded([] { return D1->TSpeler->insert(); }))
        return;
    FormSpeler->exec();
    backToSearch();
}

void TFormSpelers::BitBtn3Click()
{
    if (!fancierChosen())
        return; // the search text stays, so the user sees why nothing opened
    DBGrid1DblClick();
    backToSearch();
}

void TFormSpelers::DBGrid1DblClick()
{
    if (!fancierChosen())
        return;
    FormSpeler->exec();
}

void TFormSpelers::BitBtn4Click()
{
    if (!fancierChosen())
        return;
    // The question names the fancier, and No is what Enter answers.
    const QString which = (D1->TSpeler->text(QStringLiteral("Licentie")) + QLatin1Char(' ')
                           + D1->TSpeler->text(QStringLiteral("Naam"))).trimmed();
    if (messages().question(LangString(127) + QLatin1Char('\n') + which, LangString(63), Buttons::YesNo, Answer::No)
        == Answer::Yes) {
        guarded([] { D1->TSpeler->remove(); });
    }
    backToSearch();
}

// After New, Change and Delete the search starts afresh in the licence field.
void TFormSpelers::backToSearch()
{
    EditLicentie->setFocus();
    EditLicentieEnter();
}

void TFormSpelers::BitBtn5Click()
{
    if (printFancierList)
        printFancierList();
}
