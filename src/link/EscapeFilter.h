#pragma once
// The application-wide Escape watch: an event filter on the application
// that notes every Escape press and release. While the link waits it lets
// paint, timer and window events through (the busy window animates) but
// swallows all user input, so no button can be clicked and no second
// exchange started; Escape is recorded for the link instead.
#include "link/EscapeWatch.h"

#include <QObject>

class QApplication;

class EscapeFilter final : public QObject, public EscapeWatch {
public:
    explicit EscapeFilter(QObject *parent = nullptr);

    bool escapePressed() override;
    bool escapeDown() override { return down_; }
    void idle() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool down_ = false;
    bool pressed_ = false; // since the last query
    bool waiting_ = false; // inside idle(): user input is swallowed
};

// Creates the watch on the application, installs it for the link and answers it.
EscapeFilter *installEscapeFilter(QApplication &app);
