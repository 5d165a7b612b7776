#pragma once
// The application object: an exception that escapes an event handler (a
// failed conversion, an error of the table engine) is shown in the standard
// error box and the program goes on.
#include <QApplication>
#include <QLockFile>
#include <memory>

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// One copy of the program per data folder: two copies writing the same
// database would undo each other's changes. The lock is a file in the
// folder; one left behind by a program that was killed is taken over.
class DataFolderLock {
public:
    // Takes the folder's lock; when another running copy holds it, says so
    // through the message service and answers false.
    bool claim(const QString &folder);
    static QString lockFile(const QString &folder);

private:
    std::unique_ptr<QLockFile> lock_;
};
