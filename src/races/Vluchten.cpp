/*
 * Builds the two-list race-badge dialog over D1->TVlucht1, the PC list on the left, and
 * D1->TVlucht2, the Velmar list on the right. Each button, arrow and double click is wired to one
 * BadgeExchange call on those cursors. Every action runs inside guarded, and its bool answer
 * decides a follow-up only for Insert and for closing. Captions are set from LangString in
 * FormShow on each show, not at construction, and done refuses to close until both cursors leave
 * edit mode.
 */
#include "races/Vluchten.h"

#include "base/Strings.h"
#include "data/Data1.h"
#include "link/Communicatie.h"
#include "races/BadgeExchange.h"
#include "ui/DBGrid.h"
#include "ui/FormParts.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

TFormVluchten *FormVluchten = nullptr;

namespace {
// Field names of both badge tables; the two grids show the same three columns from them.
const QString BadgeField = QStringLiteral("Badge");
const QString CodeField = QStringLiteral("CVluchtID");
const QString NameField = QStringLiteral("VluchtNaam");

// A badge list's grid: the badge (filled only by reading it), the race
// code and the race name, which is typed in the grid.
TDBGrid *badgeGrid(QWidget *parent, const char *name, CursorModel *model)
{
    // The third value marks badge and code read-only and leaves the name open for typing.
    model->setColumns({{BadgeField, QString(), true}, {CodeField, QString(), true}, {NameField, QString(), false}});
    auto *grid = new TDBGrid(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setModel(model);
    // A double click copies the race to the other list; it opens no editor.
    grid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    grid->setColumnWidth(0, 90);
    grid->setColumnWidth(1, 60);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setMinimumWidth(300);
    return grid;
}

QLabel *heading(QWidget *parent, const char *name)
{
    // Created without text; FormShow sets it on each show.
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

void setTitles(CursorModel *model)
{
    model->setColumnTitle(0, LangString(163));
    model->setColumnTitle(1, LangString(164));
    model->setColumnTitle(2, LangString(165));
}
} // namespace

TFormVluchten::TFormVluchten(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormVluchten"));
    resize(860, 480);
    // Each model sits on its own cursor, and the buttons act on those same cursors through
    // BadgeExchange.
    pcModel_ = new CursorModel(D1->TVlucht1, this);
    velmarModel_ = new CursorModel(D1->TVlucht2, this);

    Label1 = heading(this, "Label1");
    Label2 = heading(this, "Label2");
    DBGrid1 = badgeGrid(this, "DBGrid1", pcModel_);
    DBGrid2 = badgeGrid(this, "DBGrid2", velmarModel_);
    BitBtn4 = namedButton(this, "BitBtn4");
    BitBtn5 = namedButton(this, "BitBtn5");
    BitBtn6 = namedButton(this, "BitBtn6");
    // The arrows between the lists are small tool buttons, sized by their text.
    auto arrow = [this](const char *name, const QString &text) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        return b;
    };
    SpeedButton1 = arrow("SpeedButton1", QStringLiteral(">>"));
    SpeedButton2 = arrow("SpeedButton2", QStringLiteral(">"));
    SpeedButton3 = arrow("SpeedButton3", QStringLiteral("<"));
    SpeedButton4 = arrow("SpeedButton4", QStringLiteral("<<"));
    BitBtn2 = namedButton(this, "BitBtn2");
    SpeedButton8 = namedButton(this, "SpeedButton8");
    SpeedButton7 = namedButton(this, "SpeedButton7");
    BitBtn3 = namedButton(this, "BitBtn3");
    // Help is built but hidden; FormShow still sets its caption.
    BitBtn3->hide();
    BitBtn1 = namedButton(this, "BitBtn1", QStringLiteral("&OK"));

    auto *arrows = new QVBoxLayout;
    arrows->addStretch();
    // The fixed 44-pixel width keeps the middle column narrow, and the stretches above and below
    // centre the arrows between the grids.
    for (QToolButton *b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4}) {
        b->setFixedWidth(44);
        arrows->addWidget(b);
    }
    arrows->addStretch();

    auto *lists = new QGridLayout;
    lists->addWidget(Label1, 0, 0);
    lists->addWidget(Label2, 0, 2);
    lists->addWidget(DBGrid1, 1, 0);
    lists->addLayout(arrows, 1, 1);
    lists->addWidget(DBGrid2, 1, 2);
    auto *pcButtons = new QHBoxLayout;
    pcButtons->addWidget(BitBtn4);
    pcButtons->addWidget(BitBtn5);
    pcButtons->addWidget(BitBtn6);
    pcButtons->addStretch();
    lists->addLayout(pcButtons, 2, 0);
    auto *velmarButtons = new QHBoxLayout;
    velmarButtons->addWidget(BitBtn2);
    velmarButtons->addStretch();
    velmarButtons->addWidget(SpeedButton7);
    velmarButtons->addWidget(SpeedButton8);
    lists->addLayout(velmarButtons, 2, 2);

    auto *layout = new QVBoxLayout(this);
    // Stretch factor 1 gives the lists all the extra height, leaving the button row at its natural
    // size.
    layout->addLayout(lists, 1);
    layout->addLayout(buttonRow({BitBtn1, BitBtn3}));

    connect(BitBtn4, &QPushButton::clicked, this, &TFormVluchten::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormVluchten::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TFormVluchten::BitBtn6Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFormVluchten::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFormVluchten::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFormVluchten::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TFormVluchten::SpeedButton4Click);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFormVluchten::DBGrid1DblClick);
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, &TFormVluchten::DBGrid2DblClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormVluchten::BitBtn2Click);
    connect(SpeedButton8, &QPushButton::clicked, this, &TFormVluchten::SpeedButton8Click);
    connect(SpeedButton7, &QPushButton::clicked, this, &TFormVluchten::SpeedButton7Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormVluchten::accept);
}

void TFormVluchten::showEvent(QShowEvent *event)
{
    // FormShow runs on every show, before the base handler, so captions and column titles are set
    // each time the dialog opens rather than once in the constructor.
    FormShow();
    QDialog::showEvent(event);
}

void TFormVluchten::FormShow()
{
    setWindowTitle(LangString(160));
    Label1->setText(LangString(161));
    Label2->setText(LangString(162));
    setTitles(pcModel_);
    setTitles(velmarModel_);
    BitBtn4->setText(LangString(166));
    BitBtn5->setText(LangString(168));
    BitBtn6->setText(LangString(167));
    BitBtn2->setText(LangString(168));
    SpeedButton8->setText(LangString(66));
    SpeedButton7->setText(LangString(65));
    BitBtn3->setText(LangString(197));
}

void TFormVluchten::BitBtn4Click()
{
    // Focus moves to the new row only when append succeeded. It lands in column 2, the name, which
    // is the only column the grid lets the user type in.
    if (guarded([] { return D1->TVlucht1->append(); })) {
        DBGrid1->setFocus();
        DBGrid1->setCurrentIndex(pcModel_->index(D1->TVlucht1->currentRow(), 2));
    }
}

void TFormVluchten::BitBtn5Click()
{
    guarded([] { return BadgeExchange::deletePcRace(*D1->TVlucht1); });
}

void TFormVluchten::BitBtn6Click()
{
    guarded([] { return BadgeExchange::readBadge(*D1->TVlucht1, serialLink()); });
}

void TFormVluchten::SpeedButton1Click()
{
    guarded([] { return BadgeExchange::copyAll(*D1->TVlucht1, *D1->TVlucht2); });
}

void TFormVluchten::SpeedButton2Click()
{
    guarded([] { return BadgeExchange::copyCurrent(*D1->TVlucht1, *D1->TVlucht2); });
}

void TFormVluchten::SpeedButton3Click()
{
    // The same call as SpeedButton2 with the cursors swapped: the first cursor is the source and
    // the second the target.
    guarded([] { return BadgeExchange::copyCurrent(*D1->TVlucht2, *D1->TVlucht1); });
}

void TFormVluchten::SpeedButton4Click()
{
    guarded([] { return BadgeExchange::replacePcList(*D1->TVlucht1, *D1->TVlucht2); });
}

// A double click on a row acts like the arrow pointing away from that list. The grid's edit
// triggers leave double click out, so no editor opens as well.
void TFormVluchten::DBGrid1DblClick() { SpeedButton2Click(); }

void TFormVluchten::DBGrid2DblClick() { SpeedButton3Click(); }

void TFormVluchten::BitBtn2Click()
{
    guarded([] { return BadgeExchange::deleteVelmarRace(*D1->TVlucht2); });
}

void TFormVluchten::SpeedButton8Click()
{
    // Sending and receiving work on the Velmar cursor only, over the program's serial link.
    guarded([] { return BadgeExchange::sendList(*D1->TVlucht2, serialLink()); });
}

void TFormVluchten::SpeedButton7Click()
{
    guarded([] { return BadgeExchange::receiveList(*D1->TVlucht2, serialLink()); });
}

void TFormVluchten::done(int result)
{
    // A race being typed (or a badge just read) is saved as the screen
    // closes; when the store refuses it the screen stays open with it.
    if (!guarded([] { return D1->TVlucht1->checkBrowseMode() && D1->TVlucht2->checkBrowseMode(); }))
        return;
    QDialog::done(result);
}
