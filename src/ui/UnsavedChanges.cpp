/*
 * Installs an event filter, owned by the dialog, that catches Escape and close-box events while
 * the dialog is visible and hasChanges reports true, then asks whether to save. Yes runs save and
 * keeps the event, No lets the close go ahead, and Cancel keeps the dialog open.
 */
#include "ui/UnsavedChanges.h"

#include "base/Messages.h"
#include "base/Strings.h"

#include <QDialog>
#include <QKeyEvent>

namespace {
// Looked up through LangString as the question's text.
constexpr int SaveTheChanges = 1200;

class Guard final : public QObject {
public:
    Guard(QDialog *dialog, std::function<bool()> hasChanges, std::function<void()> save)
        : QObject(dialog), dialog_(dialog), hasChanges_(std::move(hasChanges)), save_(std::move(save))
    {
        dialog->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != dialog_ || !dialog_->isVisible())
            return false;
        const bool escape = event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel);
        const bool closeBox = event->type() == QEvent::Close;
        if (!(escape || closeBox) || !hasChanges_())
            return false;
        switch (messages().question(LangString(SaveTheChanges), dialog_->windowTitle(), Buttons::YesNoCancel,
                                    Answer::Yes)) {
        case Answer::Yes:
            save_();
            break;
        case Answer::No:
            return false; // closes as before: the changes are dropped
        default:
            break;
        }
        // Ignoring and consuming the event keeps the dialog open; after Yes, save_ closes it
        // itself when the save succeeds.
        event->ignore();
        return true;
    }

private:
    QDialog *dialog_;
    std::function<bool()> hasChanges_;
    std::function<void()> save_;
};
} // namespace

namespace UnsavedChanges {
void guard(QDialog *dialog, std::function<bool()> hasChanges, std::function<void()> save)
{
    // Parented to the dialog, so the guard is deleted with it.
    new Guard(dialog, std::move(hasChanges), std::move(save));
}
} // namespace UnsavedChanges
