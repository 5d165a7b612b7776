/*
 * Asks for the program's password in a masked box and accepts only the stored setting
 * "Wachtwoord". A wrong entry shows a warning and keeps the dialog open. A right one first opens
 * the software-type chooser when no type has been chosen yet.
 */
#include "app/Login.h"

#include "base/Messages.h"
#include "app/SettingsRecord.h"
#include "app/Softwareinst.h"
#include "base/Strings.h"
#include "data/Data1.h"
#include "data/SoftwareType.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QPushButton>
#include <QVBoxLayout>

TFormLogin *FormLogin = nullptr;

QLineEdit *makePasswordEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(20);
    // Room for a dozen mask characters, whatever the font.
    const QChar mask(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit));
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(12, mask)) + 16);
    return edit;
}

TFormLogin::TFormLogin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLogin"));
    Label1 = new QLabel(this);
    Edit1 = makePasswordEdit(this);
    Edit1->setText(QStringLiteral("tomelu"));
    BitBtn1 = new QPushButton(QStringLiteral("&OK"), this);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(this);
    BitBtn3 = new QPushButton(this);
    // BitBtn3 stays hidden, but FormShow still gives it a caption.
    BitBtn3->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addLayout(buttons);
    setMinimumWidth(280);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormLogin::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormLogin::FormShow()
{
    setWindowTitle(LangString(54));
    Label1->setText(LangString(55));
    BitBtn2->setText(LangString(196));
    BitBtn3->setText(LangString(197));
    Edit1->setFocus();
    // Selecting the whole text lets the first keystroke replace whatever the box holds.
    Edit1->selectAll();
}

void TFormLogin::BitBtn1Click()
{
    if (Edit1->text() != settingValue(QStringLiteral("Wachtwoord")).toString()) {
        messages().messageBox(LangString(56), LangString(54), Buttons::Ok, BoxKind::Warning);
        // The box is emptied so the next attempt starts afresh, and the dialog stays open.
        Edit1->clear();
        Edit1->setFocus();
        return;
    }
    // On a fresh installation the software-type chooser runs modally before the login closes, so
    // the rest of start-up continues only after that chooser has closed.
    if (D1->softwareType() == SoftwareType::None)
        SoftWareKiezen->exec();
    accept();
}
