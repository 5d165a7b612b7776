#include "app/Application.h"

#include "base/Messages.h"
#include "data/Cursor.h"
#include "data/Database.h"

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const SilentAbort &) {
        // A record rule refused a save; it has said why, if anything.
    } catch (const StoreError &e) {
        messages().showError(e.text());
    } catch (const std::exception &e) {
        messages().showError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}
