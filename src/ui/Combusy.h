#pragma once
// The busy window: shown, not modal, while the program talks to a device.
// A line of text says what is in progress; a copy animation (sheets moving
// from one folder to another) plays all the time it is visible.
#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

// Sheets of paper flying from the left folder to the right one.
class CopyAnimation final : public QWidget {
public:
    explicit CopyAnimation(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {272, 60}; }
    int frame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    QTimer *timer_;
    int frame_ = 0;
};

class TFormCommunicatie final : public QWidget {
public:
    explicit TFormCommunicatie(QWidget *parent = nullptr);

    QLabel *Label1;
    CopyAnimation *Animate1;
    QProgressBar *ProgressBar1; // under the text, while the number of items is known

protected:
    void showEvent(QShowEvent *) override;
};

extern TFormCommunicatie *FormCommunicatie;

// The message service's busy calls: show the window (created on first use)
// with text in Label1, centred and painted at once; hide it again.
void showBusyWindow(const QString &text);
void hideBusyWindow();
// Shows the progress bar at done of total and paints it; it goes again with the window.
void setBusyProgress(int done, int total);
