/*
 * A read-only grid that shows the national ring list D1->TRingen through a CursorModel, with three
 * columns: sequence number, ring and chip code. OK closes the dialog with accept and Annuleren
 * with reject.
 */
#include "rings/Kiesduif.h"

#include "data/Data1.h"
#include "ui/DBGrid.h"
#include "ui/FormParts.h"

#include <QVBoxLayout>

TFormKiesDuif *FormKiesDuif = nullptr;

// Its texts are fixed: the screen is not translated.
TFormKiesDuif::TFormKiesDuif(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormKiesDuif"));
    setWindowTitle(QStringLiteral("Choose DBRing..."));
    resize(300, 360);
    // The model has the dialog as its parent, so it is deleted with the dialog.
    model_ = new CursorModel(D1->TRingen, this);
    model_->setColumns({{QStringLiteral("CVolgnr"), QStringLiteral("Nr."), true},
                        {QStringLiteral("DBRing"), QStringLiteral("DBRing"), true},
                        {QStringLiteral("ELRing"), QStringLiteral("ELRing"), true}});
    gridDuiven = new TDBGrid(this);
    gridDuiven->setObjectName(QStringLiteral("gridDuiven"));
    gridDuiven->setReadOnly(true);
    gridDuiven->setModel(model_);
    gridDuiven->setColumnWidth(0, 30);
    gridDuiven->setColumnWidth(1, 134);
    // A chip code is shown whole, whatever the font.
    gridDuiven->setColumnWidth(2, qMax(66, gridDuiven->fontMetrics().horizontalAdvance(QStringLiteral("DDDDDDDD")) + 14));

    butOK = namedButton(this, "butOK", QStringLiteral("&OK"));
    // As the default button, OK also answers the Enter key.
    butOK->setDefault(true);
    butAnnuleren = namedButton(this, "butAnnuleren", QStringLiteral("&Annuleren"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gridDuiven);
    layout->addLayout(buttonRow({butOK, butAnnuleren}));

    connect(butOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(butAnnuleren, &QPushButton::clicked, this, &QDialog::reject);
}
