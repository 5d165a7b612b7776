// Entry point: opens the club database and shows that it did.
#include "app/Messages.h"
#include "data/Data1.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>

namespace {
// This message service serves only this entry point: every message is a static QMessageBox without
// an owner, messageBox ignores the buttons and kind and always answers Ok, and the busy calls do
// nothing.
class BoxMessages final : public MessageService {
public:
    void showMessage(const QString &text) override { QMessageBox::information(nullptr, applicationTitle(), text); }
    Answer messageBox(const QString &text, const QString &caption, Buttons, BoxKind) override
    {
        QMessageBox::information(nullptr, caption, text);
        return Answer::Ok;
    }
    void showError(const QString &text) override { QMessageBox::critical(nullptr, applicationTitle(), text); }
    void showBusy(const QString &) override {}
    void hideBusy() override {}
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(applicationTitle());
    BoxMessages boxes;
    // Installed before the database is opened, so messages raised while opening appear in these
    // boxes; boxes lives until main returns.
    setMessageService(&boxes);

    TD1 data;
    // D1 points at this stack object, which stays alive for the whole event loop.
    D1 = &data;
    // RestartNeeded ends the program with code 0 and Failed with 1; only Ready goes on to show the
    // window.
    switch (data.open()) {
    case TD1::OpenResult::RestartNeeded: return 0;
    case TD1::OpenResult::Failed: return 1;
    case TD1::OpenResult::Ready: break;
    }
    QMainWindow window;
    window.setWindowTitle(applicationTitle());
    // For example, an existing database gives "Opened the club database" above its path in native
    // separators.
    window.setCentralWidget(new QLabel(
        QStringLiteral("%1 the club database\n%2")
            .arg(data.createdFresh() ? QStringLiteral("Created") : QStringLiteral("Opened"),
                 QDir::toNativeSeparators(data.databaseFile()))));
    window.resize(480, 200);
    window.show();
    return app.exec();
}
