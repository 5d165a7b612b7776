/*
 * A dialog asks for the old password and the new one twice, clearing all three fields and
 * reloading the captions at each showing. OK runs three tests in a fixed order: the two new
 * entries are equal, the new one has at least four characters, and the old one equals the stored
 * password. The first test that fails calls refuse, which shows its message and keeps the dialog
 * open; only when all pass is the new password stored and the dialog accepted.
 */
#include "app/Wachtwoord.h"

#include "app/Login.h"
#include "base/Messages.h"
#include "app/SettingsRecord.h"
#include "base/Strings.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormWachtwoord *FormWachtwoord = nullptr;

namespace {
constexpr int minimumLength = 4;
}

TFormWachtwoord::TFormWachtwoord(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormWachtwoord"));
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    Label3 = new QLabel(this);
    EditOud = makePasswordEdit(this);
    EditNieuw1 = makePasswordEdit(this);
    EditNieuw2 = makePasswordEdit(this);
    BitBtn1 = new QPushButton(QStringLiteral("&OK"), this);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(this);
    BitBtn3 = new QPushButton(this);
    // The third button gets a caption at each showing but stays hidden.
    BitBtn3->hide();

    auto *fields = new QFormLayout;
    fields->addRow(Label1, EditOud);
    fields->addRow(Label2, EditNieuw1);
    fields->addRow(Label3, EditNieuw2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormWachtwoord::BitBtn1Click);
    // Cancel closes without touching the stored password.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormWachtwoord::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormWachtwoord::FormShow()
{
    setWindowTitle(LangString(182));
    Label1->setText(LangString(183));
    Label2->setText(LangString(184));
    Label3->setText(LangString(185));
    BitBtn2->setText(LangString(196));
    BitBtn3->setText(LangString(197));
    EditOud->clear();
    EditNieuw1->clear();
    EditNieuw2->clear();
    EditOud->setFocus();
}

// One failed test: its message, the new passwords emptied (and the old one
// too when it was the old one that failed), the dialog stays open.
void TFormWachtwoord::refuse(int text, QLineEdit *focus)
{
    messages().messageBox(LangString(text), LangString(187), Buttons::Ok, BoxKind::Warning);
    EditNieuw1->clear();
    EditNieuw2->clear();
    // Only a failed old-password test clears the old field; after a mismatch (focus null) the
    // focus stays where it was.
    if (focus == EditOud)
        EditOud->clear();
    if (focus)
        focus->setFocus();
}

void TFormWachtwoord::BitBtn1Click()
{
    const QString stored = settingValue(QStringLiteral("Wachtwoord")).toString();
    if (EditNieuw1->text() != EditNieuw2->text())
        return refuse(186, nullptr);
    // Checked before the old password, so a wrong old password with a new one of "abc" reports
    // text 188, not 189.
    if (EditNieuw1->text().size() < minimumLength)
        return refuse(188, EditNieuw1);
    if (EditOud->text() != stored)
        return refuse(189, EditOud);
    // A new password equal to the stored one is not written again; left(20) keeps at most 20
    // characters, so a 25-character entry is stored as its first 20.
    if (EditNieuw1->text() != stored)
        storeSetting(QStringLiteral("Wachtwoord"), EditNieuw1->text().left(20));
    accept();
}
