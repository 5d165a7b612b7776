/*
 * A chooser over the D1->TSpelerKopie cursor, shown in a read-only grid of three columns. Choose
 * and a double click both hand the ID of the current row to copyRingsToFancier and close the
 * dialog with OK only when that call returns true; Cancel closes it without a call.
 */
#include "club/Kiesliefhebber.h"

#include "base/Strings.h"
#include "data/Data1.h"
#include "rings/RingCopy.h"
#include "ui/DBGrid.h"
#include "ui/FormParts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

TFormKiesLiefhebber *FormKiesLiefhebber = nullptr;

TFormKiesLiefhebber::TFormKiesLiefhebber(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormKiesLiefhebber"));
    resize(520, 400);
    model_ = new CursorModel(D1->TSpelerKopie, this);
    model_->setColumns({{QStringLiteral("Licentie"), QString(), true},
                        {QStringLiteral("Naam"), QString(), true},
                        {QStringLiteral("Gemeente"), QString(), true}});
    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setModel(model_);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    BitBtn1 = namedButton(this, "BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = namedButton(this, "BitBtn2");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1);
    layout->addLayout(buttonRow({BitBtn1, BitBtn2}));

    connect(BitBtn1, &QPushButton::clicked, this, &TFormKiesLiefhebber::BitBtn1Click);
    // A double click takes the same path as the choose button, so it is also held back when the
    // list has no current row.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFormKiesLiefhebber::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormKiesLiefhebber::showEvent(QShowEvent *event)
{
    // The texts are set again on every show, not once in the constructor, and the cursor is
    // refreshed each time.
    FormShow();
    QDialog::showEvent(event);
}

void TFormKiesLiefhebber::FormShow()
{
    setWindowTitle(LangString(2));
    BitBtn1->setText(LangString(195));
    BitBtn2->setText(LangString(196));
    model_->setColumnTitle(0, LangString(122));
    model_->setColumnTitle(1, LangString(123));
    model_->setColumnTitle(2, LangString(125));
    // Fanciers added since the list was last read are listed too.
    guarded([] { D1->TSpelerKopie->refresh(); });
}

void TFormKiesLiefhebber::BitBtn1Click()
{
    // A current row below 0 means there is none, as in an empty list: nothing is copied and the
    // dialog stays open.
    if (D1->TSpelerKopie->currentRow() < 0)
        return;
    // When the copy answers false the dialog stays open, so another fancier can be chosen or the
    // dialog cancelled.
    if (copyRingsToFancier(D1->TSpelerKopie->id()))
        accept();
}
