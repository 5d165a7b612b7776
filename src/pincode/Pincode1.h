#pragma once
// First step of a PIN code change: the current code of the club. Only when
// it matches does the second step open.
#include "pincode/PincodeDialog.h"

class TFormPincode1 : public PincodeDialog {
    Q_OBJECT
public:
    explicit TFormPincode1(QWidget *parent = nullptr);

    void FormShow();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
};

extern TFormPincode1 *FormPincode1;
