#pragma once
// The application object: an exception that escapes an event handler (a
// failed conversion, an error of the table engine) is shown in the standard
// error box and the program goes on.
#include <QApplication>

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
