/*
 * Second step of the PIN change: the new code is checked, then stored together with a log line
 * through PincodeChange::change inside guarded(). Below the field the log table is shown through a
 * read-only two-column model. Only a change that went through closes the dialog with accept.
 */
#include "pincode/Pincode2.h"

#include "base/Messages.h"
#include "base/Strings.h"
#include "data/Data1.h"
#include "pincode/PincodeChange.h"
#include "ui/DBGrid.h"
#include "ui/Guarded.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormPincode2 *FormPincode2 = nullptr;

TFormPincode2::TFormPincode2(QWidget *parent) : PincodeDialog(QStringLiteral("FormPincode2"), parent)
{
    resize(320, 360);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    // The model reads its rows from the log cursor D1->TLogboek, the same one change() appends to.
    model_ = new CursorModel(D1->TLogboek, this);
    // The titles stay empty here; FormShow sets them from language strings each time the dialog is
    // shown.
    model_->setColumns({{QStringLiteral("Pincode"), QString(), true}, {QStringLiteral("Datum"), QString(), true}});
    model_->setReadOnly(true);
    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setModel(model_);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    Label3->setBuddy(DBGrid1);
    body()->addWidget(Label3);
    body()->addWidget(DBGrid1, 1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormPincode2::BitBtn1Click);
}

void TFormPincode2::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TFormPincode2::FormShow()
{
    showEmpty(99, 100);
    Label3->setText(LangString(101));
    model_->setColumnTitle(0, LangString(102));
    model_->setColumnTitle(1, LangString(103));
}

void TFormPincode2::BitBtn1Click()
{
    const QString code = Edit1->text();
    // refusal answers 0 for an accepted code, so any nonzero text number stops here; "12a456", for
    // example, gives 105.
    if (const int text = PincodeChange::refusal(code)) {
        messages().showMessage(LangString(text));
        // The wrong code stays, selected: what is typed next replaces it.
        Edit1->setFocus();
        Edit1->selectAll();
        return;
    }
    // The log line and the club record are stored together or not at all.
    if (guarded([&code] { return PincodeChange::change(*D1->TMaatschappij, *D1->TLogboek, code); }))
        accept();
}
