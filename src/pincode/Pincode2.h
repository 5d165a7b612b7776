#pragma once
// Second step of a PIN code change: the new code, stored in the club record
// together with a line in the log shown below it.
#include "pincode/PincodeDialog.h"

class CursorModel;
class TDBGrid;

class TFormPincode2 : public PincodeDialog {
    Q_OBJECT
public:
    explicit TFormPincode2(QWidget *parent = nullptr);

    QLabel *Label3;
    TDBGrid *DBGrid1; // the log, read-only

    void FormShow();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    CursorModel *model_;
};

extern TFormPincode2 *FormPincode2;
