#include "club/Landen.h"

#include "app/Strings.h"
#include "data/Data1.h"
#include "ui/DBGrid3D.h"
#include "ui/Guarded.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

TFormLanden *FormLanden = nullptr;

TFormLanden::TFormLanden(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLanden"));
    resize(320, 400);
    model_ = new CursorModel(D1->TLanden, this);
    model_->setColumns({{QStringLiteral("Land"), QString(), false}});
    gridLanden = new TDB3DGrid(this);
    gridLanden->setObjectName(QStringLiteral("gridLanden"));
    gridLanden->setModel(model_);
    gridLanden->horizontalHeader()->setStretchLastSection(true);

    butKiezen = new QPushButton(this);
    butKiezen->setObjectName(QStringLiteral("butKiezen"));
    butAnnuleren = new QPushButton(this);
    butAnnuleren->setObjectName(QStringLiteral("butAnnuleren"));
    butHelp = new QPushButton(this);
    butHelp->setObjectName(QStringLiteral("butHelp"));
    butHelp->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(butKiezen);
    buttons->addWidget(butAnnuleren);
    buttons->addWidget(butHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gridLanden);
    layout->addLayout(buttons);

    connect(butKiezen, &QPushButton::clicked, this, &TFormLanden::butKiezenClick);
    connect(gridLanden, &QAbstractItemView::doubleClicked, this, &TFormLanden::gridLandenDblClick);
    connect(butAnnuleren, &QPushButton::clicked, this, &TFormLanden::reject);
}

void TFormLanden::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TFormLanden::FormShow()
{
    setWindowTitle(LangString(52));
    model_->setColumnTitle(0, LangString(53));
    butKiezen->setText(LangString(195));
    butAnnuleren->setText(LangString(196));
    butHelp->setText(LangString(197));
}

void TFormLanden::butKiezenClick()
{
    // A country still being typed in is saved first, so that it has its ID.
    if (guarded([] { return D1->TLanden->checkBrowseMode(); }) && D1->TLanden->currentRow() >= 0)
        accept();
}

void TFormLanden::gridLandenDblClick() { butKiezenClick(); }

void TFormLanden::reject()
{
    // Cancel chooses nothing; what was typed into the list is kept as in any grid.
    if (!guarded([] { return D1->TLanden->checkBrowseMode(); }))
        D1->TLanden->cancel();
    QDialog::reject();
}
