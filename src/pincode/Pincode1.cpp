/*
 * First step of the PIN change: showEvent resets the field and its texts, and OK compares the
 * typed code with the current club record before running the second dialog modally and passing its
 * result on as this dialog's own.
 */
#include "pincode/Pincode1.h"

#include "base/Messages.h"
#include "base/Strings.h"
#include "data/Data1.h"
#include "pincode/Pincode2.h"
#include "pincode/PincodeChange.h"

#include <QLineEdit>
#include <QPushButton>

TFormPincode1 *FormPincode1 = nullptr;

TFormPincode1::TFormPincode1(QWidget *parent) : PincodeDialog(QStringLiteral("FormPincode1"), parent)
{
    connect(BitBtn1, &QPushButton::clicked, this, &TFormPincode1::BitBtn1Click);
}

void TFormPincode1::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TFormPincode1::FormShow() { showEmpty(96, 97); }

void TFormPincode1::BitBtn1Click()
{
    if (!PincodeChange::matchesCurrent(*D1->TMaatschappij, Edit1->text())) {
        // The user starts again from the club screen.
        messages().showMessage(LangString(98));
        reject();
        return;
    }
    // Without a second dialog the change counts as rejected.
    const int result = FormPincode2 ? FormPincode2->exec() : Rejected;
    done(result);
}
