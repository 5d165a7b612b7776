/*
 * Edits the serial port choice, the device name behind each of the four port slots and the
 * database connection text, and opens the password, software-type and language dialogs. FormShow
 * reloads everything from storage and starts a PortWatch that keeps the list of found ports
 * current until the dialog finishes. OK stores the connection text and then the device names. It
 * opens the chosen port and stores ComPoort only when that choice differs from the current port.
 * proposeUsbAdapter, called at start-up, offers a lone USB adapter for a slot on systems other
 * than Windows.
 */
#include "app/Settings.h"

#include "app/ConnectionSetting.h"
#include "app/Kiestaal.h"
#include "app/LinkAccess.h"
#include "base/Messages.h"
#include "app/SettingsRecord.h"
#include "app/Softwareinst.h"
#include "base/Strings.h"
#include "app/Wachtwoord.h"
#include "data/Data1.h"
#include "link/PortDiscovery.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFormSettings *FormSettings = nullptr;

TFormSettings::TFormSettings(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSettings"));

    GroupBox1 = new QGroupBox(this);
    auto *ports = new QGridLayout(GroupBox1);
    QRadioButton **radios[] = {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4};
    for (int i = 0; i < 4; ++i) {
        auto *radio = new QRadioButton(QStringLiteral("Com %1").arg(i + 1), GroupBox1);
        // Each click clears the other three; none may be on after FormShow.
        radio->setAutoExclusive(false);
        // The lambda passes the clicked radio button, so one handler serves all four.
        connect(radio, &QRadioButton::clicked, this, [this, radio] { radioButtonClick(radio); });
        *radios[i] = radio;
        editDevice[i] = new QLineEdit(GroupBox1);
#ifdef Q_OS_WIN
        // On Windows the device edits are read-only, so storeDeviceNames and butUsePortClick leave
        // them alone.
        editDevice[i]->setReadOnly(true); // COM1 to COM4
#endif
        ports->addWidget(radio, i, 0);
        ports->addWidget(editDevice[i], i, 1);
    }

    SpeedButton2 = new QPushButton(this);
    SpeedButton1 = new QPushButton(this);
    SpeedButton3 = new QPushButton(this);
    butTaal = new QPushButton(this);
    BitBtn1 = new QPushButton(QStringLiteral("&OK"), this);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(this);
    BitBtn3 = new QPushButton(this);
    BitBtn3->hide();

    auto *tools = new QVBoxLayout;
    for (QPushButton *b : {SpeedButton2, SpeedButton1, SpeedButton3, butTaal})
        tools->addWidget(b);
    tools->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(GroupBox1, 1);
    top->addLayout(tools);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3})
        bottom->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);

    labelPorts = new QLabel(LangString(1011), this); // again on every show
    listPorts = new QListWidget(this);
    listPorts->setObjectName(QStringLiteral("listPorts"));
    listPorts->setMaximumHeight(96);
    butUsePort = new QPushButton(LangString(1012), this);
    butUsePort->setAutoDefault(false);
    auto *found = new QHBoxLayout;
    found->addWidget(listPorts, 1);
    found->addWidget(butUsePort, 0, Qt::AlignTop);
    layout->addWidget(labelPorts);
    layout->addLayout(found);
    portWatch_ = new PortWatch(this);
    connect(portWatch_, &PortWatch::portsChanged, this, &TFormSettings::showPorts);
    // The watch runs only while the dialog is open: it is started in FormShow and stopped on any
    // close.
    connect(this, &QDialog::finished, portWatch_, &PortWatch::stop);
    connect(butUsePort, &QPushButton::clicked, this, &TFormSettings::butUsePortClick);
    connect(listPorts, &QListWidget::itemDoubleClicked, this, &TFormSettings::butUsePortClick);

    groupDatabase = new QGroupBox(this);
    editDatabase = new QLineEdit(groupDatabase);
    editDatabase->setObjectName(QStringLiteral("editDatabase"));
    labelDatabaseHint = new QLabel(groupDatabase);
    labelDatabaseHint->setWordWrap(true);
    labelDatabaseNote = new QLabel(groupDatabase);
    labelDatabaseNote->setWordWrap(true);
    auto *database = new QVBoxLayout(groupDatabase);
    database->addWidget(editDatabase);
    database->addWidget(labelDatabaseHint);
    database->addWidget(labelDatabaseNote);
    layout->addWidget(groupDatabase);
    layout->addLayout(bottom);

    // Reading order: the ports, their tools, the ports found, the database, then OK.
    QWidget *order[] = {RadioButton1, editDevice[0], RadioButton2, editDevice[1], RadioButton3, editDevice[2],
                        RadioButton4, editDevice[3], SpeedButton2, SpeedButton1, SpeedButton3, butTaal,
                        listPorts, butUsePort, editDatabase, BitBtn1, BitBtn2};
    // Each widget is chained to the next, so Tab walks the array in order.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(SpeedButton2, &QPushButton::clicked, this, &TFormSettings::SpeedButton2Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFormSettings::Speedutton1Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TFormSettings::SpeedButton3Click);
    connect(butTaal, &QPushButton::clicked, this, &TFormSettings::butTaalClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormSettings::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormSettings::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

QRadioButton *TFormSettings::portButton(int index) const
{
    QRadioButton *const radios[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
    // Indexes outside 0 to 3 give nullptr, which FormShow turns into the first slot.
    return index >= 0 && index < 4 ? radios[index] : nullptr;
}

int TFormSettings::selectedPort() const
{
    for (int i = 0; i < 4; ++i)
        if (portButton(i)->isChecked())
            return i;
    // With no button checked, slot 0 is reported.
    return 0;
}

void TFormSettings::radioButtonClick(QRadioButton *clicked)
{
    // A click on the button that is already checked still ends with it checked. With
    // auto-exclusion off, the click first turns it off and this loop turns it back on.
    for (int i = 0; i < 4; ++i)
        portButton(i)->setChecked(portButton(i) == clicked);
}

void TFormSettings::FormShow()
{
    setWindowTitle(LangString(109));
    GroupBox1->setTitle(LangString(110));
    SpeedButton2->setText(LangString(111));
    SpeedButton1->setText(LangString(112));
    SpeedButton3->setText(LangString(113));
    labelPorts->setText(LangString(1011));
    butUsePort->setText(LangString(1012));
    butTaal->setText(LangString(201));
    BitBtn2->setText(LangString(196));
    BitBtn3->setText(LangString(197));
    for (int i = 0; i < 4; ++i)
        editDevice[i]->setText(linkAccess().deviceName(i));

    QRadioButton *stored = portButton(D1->comPoort());
    // A stored port outside 0 to 3 selects Com 1.
    radioButtonClick(stored ? stored : RadioButton1);
    showDatabase();
    portWatch_->start();
}

void TFormSettings::showDatabase()
{
    groupDatabase->setTitle(LangString(1004));
    editDatabase->setText(ConnectionSetting::shownText());
    const bool fixed = ConnectionSetting::fromEnvironment();
    editDatabase->setReadOnly(fixed);
    labelDatabaseHint->setText(LangString(fixed ? 1702 : 1700));
    labelDatabaseNote->setText(LangString(1701));
}

void TFormSettings::showPorts()
{
    listPorts->clear();
    for (const PortInfo &port : portWatch_->ports()) {
        auto *item = new QListWidgetItem(port.label(), listPorts);
        // The device name is kept in the item's user data; the label is only for display.
        item->setData(Qt::UserRole, port.device);
    }
    // The use button is disabled while no port is found; otherwise the first entry is preselected.
    butUsePort->setEnabled(listPorts->count() > 0);
    if (listPorts->count() > 0)
        listPorts->setCurrentRow(0);
}

void TFormSettings::butUsePortClick()
{
    const QListWidgetItem *item = listPorts->currentItem();
    const int slot = selectedPort();
    // The device goes only into the edit; it is stored when OK or the connection test runs.
    if (item && !editDevice[slot]->isReadOnly())
        editDevice[slot]->setText(item->data(Qt::UserRole).toString());
}

void proposeUsbAdapter(int slot)
{
#ifndef Q_OS_WIN
    const QString device = linkAccess().deviceName(slot);
    // onlyUsbAdapterFor gets the slot's current device and the present port listing, and nothing
    // is proposed unless it returns an adapter.
    const auto adapter = PortDiscovery::onlyUsbAdapterFor(device, PortDiscovery::lister()());
    if (!adapter)
        return;
    // The clause about the missing device is left empty when the slot has no device name yet.
    const QString missing = device.isEmpty() ? QString() : LangString(1014).arg(device);
    const QString question = LangString(1013)
                                 .arg(slot + 1)
                                 .arg(missing, adapter->label());
    if (messages().messageBox(question, LangString(88), Buttons::YesNo, BoxKind::Question) == Answer::Yes)
        linkAccess().setDeviceName(slot, adapter->device);
#else
    Q_UNUSED(slot);
#endif
}

// A device name the user typed beside a slot is what that slot opens.
void TFormSettings::storeDeviceNames()
{
    for (int i = 0; i < 4; ++i) {
        const QString typed = editDevice[i]->text().trimmed();
        // Names are trimmed, only changed ones are written, and read-only edits are skipped.
        if (!editDevice[i]->isReadOnly() && typed != linkAccess().deviceName(i))
            linkAccess().setDeviceName(i, typed);
    }
}

void TFormSettings::BitBtn1Click()
{
    // A refused connection text keeps the dialog open with nothing stored.
    if (!editDatabase->isReadOnly()
        && ConnectionSetting::store(editDatabase->text()) == ConnectionSetting::Outcome::Refused) {
        editDatabase->setFocus();
        return;
    }
    // Device names are stored before the port is opened. If the port then fails to open, the names
    // are kept while ComPoort stays as it was.
    storeDeviceNames();
    const int port = selectedPort();
    // An unchanged port is not reopened.
    if (port == D1->comPoort()) {
        accept();
        return;
    }
    if (!linkAccess().open(port)) {
        messages().messageBox(LangString(114) + QStringLiteral("\n") + linkAccess().deviceName(port), LangString(115),
                              Buttons::Ok, BoxKind::Warning);
        // On failure the dialog stays open so another port can be chosen.
        return;
    }
    storeSetting(QStringLiteral("ComPoort"), port);
    accept();
}

void TFormSettings::SpeedButton2Click()
{
    storeDeviceNames();
    const int port = selectedPort();
    // The test stores the port choice without opening the port first. testConnection shows its own
    // outcome, so its return value is not used here.
    if (port != D1->comPoort())
        storeSetting(QStringLiteral("ComPoort"), port);
    linkAccess().testConnection();
}

void TFormSettings::Speedutton1Click() { FormWachtwoord->exec(); }
void TFormSettings::SpeedButton3Click() { SoftWareKiezen->exec(); }

void TFormSettings::butTaalClick()
{
    FormKiesTaal->exec();
    // FormShow re-applies the captions in the chosen language; it also reloads the port settings
    // and starts the port watch again.
    FormShow();
}
