/*
 * Lets the user pick the program's language from a list built from languages(). Showing the dialog
 * selects the stored language without previewing it. Each later change of selection shows the
 * dialog's own texts in that language, by switching the language base only while setTexts runs. OK
 * makes the choice the program's base and stores it; Cancel leaves both the base and the stored
 * value untouched.
 */
#include "app/Kiestaal.h"

#include "base/Strings.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TFormKiesTaal *FormKiesTaal = nullptr;

TFormKiesTaal::TFormKiesTaal(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormKiesTaal"));
    setFixedSize(188, 332);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    ListBoxTalen = new QListWidget(this);
    // Each language's row field places it in the list, so the rows must cover 0 to count-1 with no
    // gaps or repeats.
    QStringList rows(int(languages().size()));
    for (const Language &l : languages())
        rows[l.row] = QString::fromUtf8(l.name);
    ListBoxTalen->addItems(rows);
    butOK = new QPushButton(QStringLiteral("&OK"), this);
    butOK->setDefault(true);
    butCancel = new QPushButton(this);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(butOK);
    buttons->addWidget(butCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ListBoxTalen);
    layout->addLayout(buttons);

    connect(ListBoxTalen, &QListWidget::currentRowChanged, this, [this] {
        if (!showing_)
            ListBoxTalenClick();
    });
    connect(butOK, &QPushButton::clicked, this, &TFormKiesTaal::butOKClick);
    connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormKiesTaal::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormKiesTaal::setTexts()
{
    setWindowTitle(LangString(202));
    Label1->setText(LangString(203));
    butCancel->setText(LangString(196));
}

void TFormKiesTaal::FormShow()
{
    bool isNumber = false;
    // A stored value that does not parse as a whole number selects base 0.
    const int stored = storedLanguage().toInt(&isNumber);
    // The guard keeps this selection, made by the code rather than the user, from starting a
    // preview.
    showing_ = true;
    ListBoxTalen->setCurrentRow(rowForBase(isNumber ? stored : 0));
    showing_ = false;
    setTexts();
    ListBoxTalen->setFocus();
}

void TFormKiesTaal::ListBoxTalenClick()
{
    // The kept base is restored afterwards, so only this dialog shows the previewed language until
    // OK is pressed.
    const int kept = languageBase();
    setLanguageBase(baseForRow(ListBoxTalen->currentRow()));
    setTexts();
    setLanguageBase(kept);
}

void TFormKiesTaal::butOKClick()
{
    const int base = baseForRow(ListBoxTalen->currentRow());
    setLanguageBase(base);
    storeLanguage(base);
    accept();
}
