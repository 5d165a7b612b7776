/*
 * A dialog that edits the club record the D1->TMaatschappij cursor stands on. Its line edits are
 * bound to that record's fields by name, and the country list shows the Land names of D1->TLanden
 * while it stores their ID in LandID. The PIN code and badge fields are read-only; the device
 * buttons hand the record, D1->TMaatschappij2 and the serial link to ClubExchange. OK posts the
 * record and closes the dialog only when the post succeeds; every other way out cancels the
 * pending edit. While the record is being edited and has changes, the unsaved-changes guard offers
 * the same save path as OK.
 */
#include "club/Maatschappij.h"

#include "base/Messages.h"
#include "base/Strings.h"
#include "club/ClubExchange.h"
#include "club/Landen.h"
#include "data/Data1.h"
#include "data/SoftwareType.h"
#include "link/Communicatie.h"
#include "pincode/Pincode1.h"
#include "ui/FieldBinding.h"
#include "ui/Guarded.h"
#include "ui/UnsavedChanges.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TFormMaatschappij *FormMaatschappij = nullptr;

namespace {
// Masks every character of a password-mode edit with "*", whatever the
// platform's own mask character.
class AsteriskStyle final : public QProxyStyle {
public:
    // Only the password-character hint is replaced; every other hint goes to the base style.
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The field name must match a column of the club table, and D1 must already exist when this dialog
// is built.
QLineEdit *boundEdit(QWidget *parent, const char *name, const char *field)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    FieldBinding::bind(edit, D1->TMaatschappij, QLatin1String(field));
    return edit;
}

// The label starts empty; FormShow sets its text.
QLabel *label(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

TFormMaatschappij::TFormMaatschappij(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormMaatschappij"));
    Label1 = label(this, "Label1");
    Label2 = label(this, "Label2");
    Label3 = label(this, "Label3");
    Label4 = label(this, "Label4");
    Label5 = label(this, "Label5");
    Label6 = label(this, "Label6");
    Label7 = label(this, "Label7");

    DBEdit1 = boundEdit(this, "DBEdit1", "Naam1");
    DBEdit2 = boundEdit(this, "DBEdit2", "Naam2");
    DBEdit3 = boundEdit(this, "DBEdit3", "Straat");
    DBEdit4 = boundEdit(this, "DBEdit4", "Postcode");
    DBEdit7 = boundEdit(this, "DBEdit7", "Gemeente");
    DBLookupComboBox1 = new QComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    // The list takes its rows from D1->TLanden, shows the Land field and writes the chosen row's
    // ID into the club's LandID.
    FieldBinding::bindLookup(DBLookupComboBox1, D1->TMaatschappij, QStringLiteral("LandID"), D1->TLanden,
                             QStringLiteral("ID"), QStringLiteral("Land"));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    DBEdit5 = boundEdit(this, "DBEdit5", "Tel1");
    DBEdit8 = boundEdit(this, "DBEdit8", "Tel2");
    DBEdit6 = boundEdit(this, "DBEdit6", "ClubID");

    // The PIN code is never typed here: it changes only through the PIN code dialogs.
    DBEdit9 = boundEdit(this, "DBEdit9", "Pincode");
    DBEdit9->setReadOnly(true);
    DBEdit9->setEchoMode(QLineEdit::Password);
    // The style is parented to the edit because QWidget::setStyle does not take ownership; it is
    // deleted together with the edit.
    auto *mask = new AsteriskStyle;
    mask->setParent(DBEdit9);
    DBEdit9->setStyle(mask);
    SpeedButton10 = new QToolButton(this);
    SpeedButton10->setObjectName(QStringLiteral("SpeedButton10"));
    SpeedButton10->setText(QStringLiteral("..."));

    GroupBox2 = new QGroupBox(this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto *badges = new QVBoxLayout(GroupBox2);
    // A table of pointers lets one loop fill the five members: i = 0 makes DBEdit10 bound to
    // Badge1, and i = 4 makes DBEdit14 bound to Badge5.
    QLineEdit **badgeEdits[] = {&DBEdit10, &DBEdit11, &DBEdit12, &DBEdit13, &DBEdit14};
    for (int i = 0; i < 5; ++i) {
        const QByteArray name = "DBEdit" + QByteArray::number(10 + i);
        const QByteArray field = "Badge" + QByteArray::number(1 + i);
        *badgeEdits[i] = boundEdit(GroupBox2, name.constData(), field.constData());
        (*badgeEdits[i])->setReadOnly(true);
        badges->addWidget(*badgeEdits[i]);
    }
    // The group is hidden, but its edits stay bound to the badge fields.
    GroupBox2->hide();

    SpeedButton7 = new QPushButton(this);
    SpeedButton7->setObjectName(QStringLiteral("SpeedButton7"));
    SpeedButton8 = new QPushButton(this);
    SpeedButton8->setObjectName(QStringLiteral("SpeedButton8"));
    // This caption is fixed text; FormShow does not translate it as it does the other buttons.
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    // Hidden, and it has no click handler.
    BitBtn3->hide();

    auto *grid = new QGridLayout;
    // Each row splits its two widgets 1:2 by default: Postcode gets a third of the row and
    // Gemeente two thirds. The phone row passes 1:1.
    auto pair = [](QWidget *a, QWidget *b, int stretchA = 1, int stretchB = 2) {
        auto *row = new QHBoxLayout;
        row->addWidget(a, stretchA);
        row->addWidget(b, stretchB);
        return row;
    };
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(DBEdit1, 0, 1);
    // The second name line sits under the first one, in row 1, with no label of its own.
    grid->addWidget(DBEdit2, 1, 1);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(DBEdit3, 2, 1);
    grid->addWidget(Label3, 3, 0);
    grid->addLayout(pair(DBEdit4, DBEdit7), 3, 1);
    grid->addWidget(Label4, 4, 0);
    auto *country = new QHBoxLayout;
    country->addWidget(DBLookupComboBox1, 1);
    country->addWidget(SpeedButton1);
    grid->addLayout(country, 4, 1);
    grid->addWidget(Label5, 5, 0);
    grid->addLayout(pair(DBEdit5, DBEdit8, 1, 1), 5, 1);
    grid->addWidget(Label6, 6, 0);
    grid->addWidget(DBEdit6, 6, 1);
    grid->addWidget(Label7, 7, 0);
    auto *pin = new QHBoxLayout;
    pin->addWidget(DBEdit9, 1);
    pin->addWidget(SpeedButton10);
    grid->addLayout(pin, 7, 1);

    auto *device = new QHBoxLayout;
    device->addWidget(SpeedButton7);
    device->addWidget(SpeedButton8);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(GroupBox2);
    layout->addLayout(device);
    layout->addLayout(buttons);

    connect(SpeedButton1, &QToolButton::clicked, this, &TFormMaatschappij::SpeedButton1Click);
    connect(SpeedButton10, &QToolButton::clicked, this, &TFormMaatschappij::SpeedButton10Click);
    connect(SpeedButton7, &QPushButton::clicked, this, &TFormMaatschappij::SpeedButton7Click);
    connect(SpeedButton8, &QPushButton::clicked, this, &TFormMaatschappij::SpeedButton8Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormMaatschappij::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormMaatschappij::reject);
    // The test is true only while the club record is in edit state and has changes. A save
    // requested through the guard runs BitBtn1Click, so it posts and accepts exactly as OK does.
    UnsavedChanges::guard(
        this, [] { return D1->TMaatschappij->isEditing() && D1->TMaatschappij->isModified(); },
        [this] { BitBtn1Click(); });
}

void TFormMaatschappij::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TFormMaatschappij::FormShow()
{
    setWindowTitle(LangString(64));
    Label1->setText(LangString(67));
    Label2->setText(LangString(68));
    Label3->setText(LangString(69));
    Label4->setText(LangString(70));
    Label5->setText(LangString(71));
    Label6->setText(LangString(72));
    Label7->setText(LangString(73));
    GroupBox2->setTitle(LangString(74));
    SpeedButton7->setText(LangString(65));
    SpeedButton8->setText(LangString(66));
    BitBtn2->setText(LangString(196));
    BitBtn3->setText(LangString(197));

    // Only the escape-dialogue types exchange club data with the device and show the PIN code.
    const bool device = SoftwareType::usesEscapeDialogue(D1->softwareType());
    // The device widgets are shown or hidden again on every show, following the software type D1
    // reports at that moment.
    for (QWidget *w : {static_cast<QWidget *>(SpeedButton7), static_cast<QWidget *>(SpeedButton8),
                       static_cast<QWidget *>(Label7), static_cast<QWidget *>(DBEdit9),
                       static_cast<QWidget *>(SpeedButton10)})
        w->setVisible(device);
    // Each show starts with the cursor in the first name field.
    DBEdit1->setFocus();
}

void TFormMaatschappij::SpeedButton1Click()
{
    // Without the country form, or when it closes other than with OK, the club's country stays as
    // it was.
    if (!FormLanden || FormLanden->exec() != QDialog::Accepted)
        return;
    // The country chooser accepts only after its pending edit is saved and while it has a current
    // row, so D1->TLanden stands on a saved country here.
    guarded([] { return ClubExchange::takeCountry(*D1->TMaatschappij, *D1->TLanden); });
}

void TFormMaatschappij::SpeedButton7Click()
{
    // A successful read leaves the record in edit state; OK then posts the read number and Cancel
    // discards it.
    guarded([] { return ClubExchange::readClubNumber(*D1->TMaatschappij, serialLink()); });
}

void TFormMaatschappij::SpeedButton8Click()
{
    // sendClubData posts a pending edit before it sends, so what has been typed is saved even if
    // Cancel is pressed afterwards. TMaatschappij2 is the second cursor it walks to look for
    // another club with the same number.
    guarded([] { return ClubExchange::sendClubData(*D1->TMaatschappij, *D1->TMaatschappij2, serialLink()); });
}

void TFormMaatschappij::SpeedButton10Click()
{
    // The PIN code is changed only through that dialog, which is why the field is read-only here.
    if (FormPincode1)
        FormPincode1->exec();
}

void TFormMaatschappij::BitBtn1Click()
{
    // A refused save keeps the screen open with the record still in edit state.
    if (guarded([] { return D1->TMaatschappij->post(); }))
        accept();
}

void TFormMaatschappij::FormClose()
{
    // Cancelling drops an insert as well as an edit, so a club started with New in the club list
    // disappears again.
    D1->TMaatschappij->cancel();
}

void TFormMaatschappij::reject()
{
    // The record is cancelled before the dialog returns, so the caller never finds it still in
    // edit state.
    FormClose();
    QDialog::reject();
}
