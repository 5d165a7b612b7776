#pragma once
// The antenna window: shown, not modal, while the device waits for a pigeon
// (or a race badge) at its antenna. It tells the user how to stop: at the
// device with the key "C", or on the wake-word devices also with Escape.
#include "rings/AntennaWindow.h"

#include <QWidget>

class QLabel;

class TFormRingLezen final : public QWidget {
public:
    explicit TFormRingLezen(QWidget *parent = nullptr);

    QLabel *Label1; // hold the pigeon in the antenna
    QLabel *Label2; // how to stop

    // The texts of the current language and software type.
    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;
};

extern TFormRingLezen *FormRingLezen;

// Shows and hides FormRingLezen (created on first use) for the readings.
class WidgetAntennaWindow final : public AntennaWindow {
public:
    void show() override;
    void hide() override;
};

// Installs the widget window for the readings (once, at start-up).
void installAntennaWindow();
