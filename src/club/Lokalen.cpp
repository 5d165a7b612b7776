/*
 * A list of every row of the D1->TMaatschappij cursor, with buttons to make the current club the
 * default, add, change and delete. The row whose ID equals the HuidigLokaal value of the settings
 * record is marked in the indicator column. Add and change open the club screen on the row the
 * cursor stands on. Every way of closing passes through done(), which moves the cursor back to the
 * default club.
 */
#include "club/Lokalen.h"

#include "base/Messages.h"
#include "base/Strings.h"
#include "club/ClubExchange.h"
#include "club/Maatschappij.h"
#include "data/Data1.h"
#include "ui/DBGrid3D.h"
#include "ui/Guarded.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

TFormLokalen *FormLokalen = nullptr;

namespace {
// The button has only an object name here; FormShow gives it its text.
QPushButton *button(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}


// The club screen edits whatever record the club cursor stands on, so callers position the cursor
// or insert a record first. Without the club form nothing opens.
void showClubScreen()
{
    if (FormMaatschappij)
        FormMaatschappij->exec();
}
} // namespace

TFormLokalen::TFormLokalen(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLokalen"));
    resize(560, 380);
    model_ = new CursorModel(D1->TMaatschappij, this);
    model_->setColumns({{QStringLiteral("ClubID"), QString(), true},
                        {QStringLiteral("Naam1"), QString(), true},
                        {QStringLiteral("Gemeente"), QString(), true}});
    // The model and the grid are both read-only: a club is changed only in the club screen.
    model_->setReadOnly(true);
    DBGrid1 = new TDB3DGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setModel(model_);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // The indicator column marks the default club.
    DBGrid1->isMarkedRow = [](int row) {
        return D1->TMaatschappij->valueAt(row, QStringLiteral("ID")).toDouble()
            == D1->TSettings->value(QStringLiteral("HuidigLokaal")).toDouble();
    };

    butZetStandaard = button(this, "butZetStandaard");
    butNieuw = button(this, "butNieuw");
    butWijzigen = button(this, "butWijzigen");
    butWissen = button(this, "butWissen");
    butPrint = button(this, "butPrint");
    // Hidden, and it has no click handler.
    butPrint->hide();
    butClose = button(this, "butClose");

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {butZetStandaard, butNieuw, butWijzigen, butWissen, butPrint})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(butClose);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);

    connect(butZetStandaard, &QPushButton::clicked, this, &TFormLokalen::butZetStandaardClick);
    connect(butNieuw, &QPushButton::clicked, this, &TFormLokalen::butNieuwClick);
    connect(butWijzigen, &QPushButton::clicked, this, &TFormLokalen::butWijzigenClick);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFormLokalen::DBGrid1DblClick);
    connect(butWissen, &QPushButton::clicked, this, &TFormLokalen::butWissenClick);
    connect(butClose, &QPushButton::clicked, this, &TFormLokalen::butCloseClick);
}

void TFormLokalen::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TFormLokalen::FormShow()
{
    setWindowTitle(LangString(57));
    model_->setColumnTitle(0, LangString(58));
    model_->setColumnTitle(1, LangString(59));
    model_->setColumnTitle(2, LangString(60));
    butZetStandaard->setText(LangString(61));
    butNieuw->setText(LangString(190));
    butWijzigen->setText(LangString(191));
    butWissen->setText(LangString(192));
    butPrint->setText(LangString(193));
    butClose->setText(LangString(194));
}

void TFormLokalen::butZetStandaardClick()
{
    // When making the default fails, the marker is not repainted and no message is shown.
    if (!guarded([] { return ClubExchange::makeDefaultClub(*D1->TSettings, *D1->TMaatschappij); }))
        return;
    // The marker comes from the settings record, which this grid's model does not cover, so the
    // header is repainted by hand.
    DBGrid1->verticalHeader()->viewport()->update();
    // Says which club the program now starts with.
    messages().showMessage(LangString(61) + QStringLiteral(": ") + D1->TMaatschappij->text(QStringLiteral("Naam1")));
}

void TFormLokalen::butNieuwClick()
{
    // The insert comes first, so the club screen opens on a new, empty record. A failed insert
    // opens nothing.
    if (guarded([] { return D1->TMaatschappij->insert(); }))
        showClubScreen();
}

void TFormLokalen::butWijzigenClick()
{
    // With no current row there is no club to change.
    if (D1->TMaatschappij->currentRow() >= 0)
        showClubScreen();
}

void TFormLokalen::DBGrid1DblClick() { butWijzigenClick(); }

void TFormLokalen::butWissenClick()
{
    // Confirming the delete and reporting a refusal are both left to ClubExchange, so the result
    // is not used here.
    guarded([] { return ClubExchange::deleteClub(*D1->TMaatschappij); });
}

void TFormLokalen::butCloseClick() { close(); }

void TFormLokalen::FormClose()
{
    // The fancier list then follows the default club again.
    guarded([] { return ClubExchange::returnToDefaultClub(*D1->TSettings, *D1->TMaatschappij); });
}

// Accept, reject, Escape and close() all end here, so the return to the default club runs on every
// way out.
void TFormLokalen::done(int result)
{
    FormClose();
    QDialog::done(result);
}
