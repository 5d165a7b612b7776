/*
 * Builds the race list dialog: an editable grid over D1->TVluchten, where the ID column is
 * read-only and name and in-use are typed in, plus a button that sends the table through
 * SendRaceList. Captions and column titles come from LangString on each show. done saves a pending
 * edit before closing and keeps the dialog open when that save fails.
 */
#include "races/Vluchtennl.h"

#include "base/Strings.h"
#include "data/Data1.h"
#include "link/Communicatie.h"
#include "races/RaceListTransfer.h"
#include "ui/DBGrid3D.h"
#include "ui/FormParts.h"

#include <QHeaderView>
#include <QVBoxLayout>

TFormVluchtenNL *FormVluchtenNL = nullptr;

TFormVluchtenNL::TFormVluchtenNL(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormVluchtenNL"));
    resize(380, 520);
    model_ = new CursorModel(D1->TVluchten, this);
    // The third value marks ID read-only; name and in-use stay editable.
    model_->setColumns({{QStringLiteral("ID"), QString(), true},
                        {QStringLiteral("Naam"), QString(), false},
                        {QStringLiteral("InGebruik"), QString(), false}});
    DB3DGrid1 = new TDB3DGrid(this);
    DB3DGrid1->setObjectName(QStringLiteral("DB3DGrid1"));
    DB3DGrid1->setModel(model_);
    DB3DGrid1->setColumnWidth(0, 40);
    DB3DGrid1->setColumnWidth(1, 160);
    DB3DGrid1->horizontalHeader()->setStretchLastSection(true);

    SpeedButton8 = namedButton(this, "SpeedButton8");
    SpeedButton7 = namedButton(this, "SpeedButton7");
    // The from-device button is hidden and its slot is empty, yet FormShow still sets its caption.
    SpeedButton7->hide();
    BitBtn3 = namedButton(this, "BitBtn3");
    BitBtn3->hide();
    BitBtn1 = namedButton(this, "BitBtn1", QStringLiteral("&OK"));

    auto *device = new QHBoxLayout;
    device->addWidget(SpeedButton7);
    device->addWidget(SpeedButton8);
    device->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DB3DGrid1, 1);
    layout->addLayout(device);
    layout->addLayout(buttonRow({BitBtn1, BitBtn3}));

    connect(SpeedButton8, &QPushButton::clicked, this, &TFormVluchtenNL::SpeedButton8Click);
    connect(SpeedButton7, &QPushButton::clicked, this, &TFormVluchtenNL::SpeedButton7Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormVluchtenNL::accept);
}

void TFormVluchtenNL::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TFormVluchtenNL::FormShow()
{
    setWindowTitle(LangString(178));
    model_->setColumnTitle(0, LangString(179));
    model_->setColumnTitle(1, LangString(180));
    model_->setColumnTitle(2, LangString(181));
    SpeedButton8->setText(LangString(176));
    SpeedButton7->setText(LangString(177));
    BitBtn3->setText(LangString(197));
}

// Sends from the same cursor the grid edits, so a name still being typed is posted by SendRaceList
// before the count check.
void TFormVluchtenNL::SpeedButton8Click()
{
    // A failed send has reported itself.
    if (guarded([] { return SendRaceList(*D1->TVluchten, serialLink()); }))
        messages().showMessage(LangString(77));
}

void TFormVluchtenNL::SpeedButton7Click()
{
    // The device's race list is never read back.
}

void TFormVluchtenNL::done(int result)
{
    // A race name being typed is saved as the screen closes; when the store
    // refuses it the screen stays open with it.
    if (!guarded([] { return D1->TVluchten->checkBrowseMode(); }))
        return;
    QDialog::done(result);
}
