/*
 * Lets the user pick one of seven software types through a button group whose ids equal the item
 * indices, so the checked id is the type number. Each showing selects the stored type and fills in
 * the language texts. OK, Cancel with no type yet, the title bar's close and Escape all lead to
 * confirm. It refuses an empty selection and asks for the service code when a type is already
 * stored. It then stores the type, opens the international ring table when the type needs it, and
 * updates the ring grids and hidden-ring notices; the confirmed flag stops FormClose from running
 * confirm twice.
 */
#include "app/Softwareinst.h"

#include "app/RingListNotice.h"
#include "app/ScreenRegistry.h"
#include "app/SettingsRecord.h"
#include "base/Messages.h"
#include "base/Strings.h"
#include "data/Data1.h"
#include "data/SoftwareType.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TSoftWareKiezen *SoftWareKiezen = nullptr;

TSoftWareKiezen::TSoftWareKiezen(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SoftWareKiezen"));
    rgSoftwareType = new QGroupBox(this);
    group_ = new QButtonGroup(this);
    auto *list = new QVBoxLayout(rgSoftwareType);
    // Items 0 and 1 take their texts from the language; the others keep these.
    const char *fixed[7] = {"", "", "Zonder Velmar met Marbelin", "International", "Golf States",
                            "Taiwan", "Hongarian"};
    for (int i = 0; i < 7; ++i) {
        items[i] = new QRadioButton(QString::fromLatin1(fixed[i]), rgSoftwareType);
        // The id given here is what itemIndex returns, so item i stands for type i.
        group_->addButton(items[i], i);
        list->addWidget(items[i]);
    }
    butOK = new QPushButton(QStringLiteral("&OK"), this);
    butOK->setDefault(true);
    auto *buttons = new QHBoxLayout;
    butCancel = new QPushButton(this);
    butCancel->setObjectName(QStringLiteral("butCancel"));
    buttons->addStretch();
    buttons->addWidget(butOK);
    buttons->addWidget(butCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rgSoftwareType);
    layout->addLayout(buttons);
    connect(butOK, &QPushButton::clicked, this, &TSoftWareKiezen::butOKClick);
    // Cancel keeps the type there is; with none chosen yet it asks for one as closing does.
    connect(butCancel, &QPushButton::clicked, this, [this] {
        // With a type already stored, Cancel closes straight away without confirm; with none, it
        // goes through the overridden reject, so FormClose runs confirm and an empty selection
        // keeps the dialog open.
        if (D1->softwareType() != SoftwareType::None)
            QDialog::reject();
        else
            reject();
    });

}

int TSoftWareKiezen::itemIndex() const { return group_->checkedId(); }

void TSoftWareKiezen::setItemIndex(int index)
{
    // An exclusive group will not let the checked button be unchecked, so exclusivity is lifted
    // while setting the states; an index outside 0 to 6 then leaves every item unchecked and
    // itemIndex gives -1.
    group_->setExclusive(false);
    for (int i = 0; i < 7; ++i)
        items[i]->setChecked(i == index);
    group_->setExclusive(true);
}

void TSoftWareKiezen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TSoftWareKiezen::FormShow()
{
    setItemIndex(D1->softwareType());
    setWindowTitle(LangString(116));
    rgSoftwareType->setTitle(LangString(117));
    items[0]->setText(LangString(118));
    items[1]->setText(LangString(119));
    butCancel->setText(LangString(196));
    // The focus shows on the type chosen, where the arrow keys move it.
    const int chosen = itemIndex();
    // With no item checked (-1), the focus goes to item 0.
    items[chosen >= 0 ? chosen : 0]->setFocus(Qt::TabFocusReason);
    setAttribute(Qt::WA_KeyboardFocusChange); // its frame shows before a key is pressed
}

bool TSoftWareKiezen::confirm()
{
    const int type = itemIndex();
    if (type < 0) {
        messages().messageBox(LangString(120), QString(), Buttons::Ok, BoxKind::Warning);
        return false;
    }
    if (D1->softwareType() != SoftwareType::None) {
        // The whole question stands in the box, where it is not cut.
        if (messages().inputBox(LangString(116), LangString(4)).value_or(QString()) != serviceCode) {
            messages().showMessage(LangString(5));
            confirmed = true;
            return true;
        }
    }
    // Read before the store, so tellOfHiddenRings gets both the old and the new type.
    const int previousType = D1->softwareType();
    storeSetting(QStringLiteral("TypeSoftware"), type);

    const bool international = SoftwareType::usesInternationalRings(type);
    if (international) {
        try {
            if (!D1->TRingenInt->isOpen())
                D1->TRingenInt->open();
        } catch (const StoreError &) {
            messages().showMessage(LangString(6));
            // When the international ring table cannot be opened, the stored type is set to None
            // and false keeps the dialog open.
            storeSetting(QStringLiteral("TypeSoftware"), SoftwareType::None);
            return false;
        }
    }
    Screens::showRingGridsFor(type);
    tellOfHiddenRings(D1->db(), previousType, type);
    confirmed = true;
    return true;
}

void TSoftWareKiezen::butOKClick()
{
    if (!confirm())
        return;
    // Cleared before accept, so the next close of a later showing runs confirm again.
    confirmed = false;
    accept();
}

bool TSoftWareKiezen::FormClose()
{
    // When confirmed is already set, confirm is not run a second time; either way the flag is
    // cleared afterwards.
    const bool mayClose = confirmed || confirm();
    confirmed = false;
    return mayClose;
}

// The title bar's close and Escape end here.
void TSoftWareKiezen::reject()
{
    if (FormClose())
        QDialog::reject();
}
