#include "pincode/Pincode1.h"

#include "app/Messages.h"
#include "app/Strings.h"
#include "data/Data1.h"
#include "pincode/Pincode2.h"
#include "pincode/PincodeChange.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormPincode1 *FormPincode1 = nullptr;

TFormPincode1::TFormPincode1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPincode1"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label1->setBuddy(Edit1);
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
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormPincode1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormPincode1::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TFormPincode1::FormShow()
{
    setWindowTitle(LangString(96));
    Label1->setText(LangString(97));
    BitBtn2->setText(LangString(196));
    Edit1->clear();
    Edit1->setFocus();
}

void TFormPincode1::BitBtn1Click()
{
    if (!PincodeChange::matchesCurrent(*D1->TMaatschappij, Edit1->text())) {
        // The user starts again from the club screen.
        messages().showMessage(LangString(98));
        reject();
        return;
    }
    const int result = FormPincode2 ? FormPincode2->exec() : Rejected;
    done(result);
}
