#pragma once
// The one place through which the program shows messages, asks questions
// and shows what it is busy with. Logic (device exchanges, record rules,
// transfers) talks only to this interface; the screens install the widget
// implementation at start-up, tests install a scripted one.
#include <QString>
#include <optional>

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };
enum class BoxKind { Information, Warning, Error, Question };

class MessageService {
public:
    virtual ~MessageService() = default;

    // A plain message: the application title as caption and an OK button.
    virtual void showMessage(const QString &text) = 0;

    // A message box with its own caption and buttons; answers the button pressed
    // (closing the box counts as Cancel, or No where there is no Cancel).
    virtual Answer messageBox(const QString &text, const QString &caption, Buttons buttons,
                              BoxKind kind = BoxKind::Information) = 0;

    // A question whose default button, the one Enter presses, is given: a
    // question that destroys data defaults to its safe answer.
    virtual Answer question(const QString &text, const QString &caption, Buttons buttons, Answer defaultButton)
    {
        (void)defaultButton;
        return messageBox(text, caption, buttons, BoxKind::Question);
    }

    // A box that asks for one line of text; no value when it was cancelled.
    virtual std::optional<QString> inputBox(const QString &caption, const QString &prompt) = 0;

    // The standard box for an error that escaped a handler.
    virtual void showError(const QString &text) = 0;

    // Busy text of a long exchange; hideBusy() removes it.
    virtual void showBusy(const QString &text) = 0;
    virtual void hideBusy() = 0;
    // The busy text is on screen.
    virtual bool busyShown() const { return false; }
    // How far a busy exchange has come, when the number of items is known
    // (a progress bar under the busy text until hideBusy()).
    virtual void showBusyProgress(int done, int total)
    {
        (void)done;
        (void)total;
    }
};

// The installed service; a silent one that answers OK/Yes until another is set.
MessageService &messages();
// Installs a service (not owned) and returns the one it replaces.
MessageService *setMessageService(MessageService *service);

// The busy text for the length of a scope: every way out hides it.
class BusyScope {
public:
    explicit BusyScope(const QString &text) { messages().showBusy(text); }
    ~BusyScope() { messages().hideBusy(); }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
};

// The word on a box's button as the box shows it in the current language,
// for a question that tells what each button does.
QString buttonName(Answer answer);

// The application title shown as the caption of plain messages.
QString applicationTitle();
