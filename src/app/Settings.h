#pragma once
// The settings dialog: the serial port (four slots, each shown with the
// device behind it), its test, the password, software-type and language
// dialogs, and where the data is kept (the connection text).
#include <QDialog>

class PortWatch;
class QGroupBox;
class QLabel;
class QListWidget;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFormSettings : public QDialog {
    Q_OBJECT
public:
    explicit TFormSettings(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4;
    QLineEdit *editDevice[4]; // the device behind each slot, editable where it is not fixed
    QPushButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *butTaal;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3;
    // The serial ports this machine has, followed as adapters come and go;
    // the one chosen goes into the selected slot's device field.
    QLabel *labelPorts;
    QListWidget *listPorts;
    QPushButton *butUsePort;
    // The database connection: empty for the file of the data folder.
    // Read-only while the environment decides it.
    QGroupBox *groupDatabase;
    QLineEdit *editDatabase;
    QLabel *labelDatabaseHint, *labelDatabaseNote;

    // The port index of the radio button that is on; 0 when none is.
    int selectedPort() const;

    void FormShow();
    void radioButtonClick(QRadioButton *clicked);
    void SpeedButton2Click(); // Check Portal
    void Speedutton1Click();  // password
    void SpeedButton3Click(); // software type
    void butTaalClick();
    void BitBtn1Click();      // OK
    void butUsePortClick();
    void showPorts();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QRadioButton *portButton(int index) const;
    void storeDeviceNames();
    void showDatabase();
    PortWatch *portWatch_;
};

// The first port test after start-up: when the slot's device is not there
// and exactly one USB serial adapter is, asks whether to use it for the slot.
void proposeUsbAdapter(int slot);

extern TFormSettings *FormSettings;
