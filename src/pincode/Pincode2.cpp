#include "pincode/Pincode2.h"

#include "app/Messages.h"
#include "app/Strings.h"
#include "data/Data1.h"
#include "pincode/PincodeChange.h"
#include "ui/DBGrid.h"
#include "ui/Guarded.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormPincode2 *FormPincode2 = nullptr;

TFormPincode2::TFormPincode2(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPincode2"));
    resize(320, 360);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label1->setBuddy(Edit1);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    model_ = new CursorModel(D1->TLogboek, this);
    model_->setColumns({{QStringLiteral("Pincode"), QString(), true}, {QStringLiteral("Datum"), QString(), true}});
    model_->setReadOnly(true);
    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setModel(model_);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    Label3->setBuddy(DBGrid1);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addWidget(Label3);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormPincode2::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormPincode2::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TFormPincode2::FormShow()
{
    setWindowTitle(LangString(99));
    Label1->setText(LangString(100));
    Label3->setText(LangString(101));
    model_->setColumnTitle(0, LangString(102));
    model_->setColumnTitle(1, LangString(103));
    BitBtn2->setText(LangString(196));
    Edit1->clear();
    Edit1->setFocus();
}

void TFormPincode2::BitBtn1Click()
{
    const QString code = Edit1->text();
    if (const int text = PincodeChange::refusal(code)) {
        messages().showMessage(LangString(text));
        return;
    }
    // The log line and the club record are stored together or not at all.
    if (guarded([&code] { return PincodeChange::change(*D1->TMaatschappij, *D1->TLogboek, code); }))
        accept();
}
