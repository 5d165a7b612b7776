#include "app/WidgetMessages.h"

#include "ui/Combusy.h"
#include "ui/ScreenLayout.h"

#include <QApplication>
#include <QGridLayout>
#include <QSpacerItem>
#include <QInputDialog>
#include <QMessageBox>

namespace {
// The title bar's own icon and buttons beside the title.
constexpr int TitleBarRoom = 140;

QMessageBox::Icon iconOf(BoxKind kind)
{
    switch (kind) {
    case BoxKind::Information: return QMessageBox::Information;
    case BoxKind::Warning: return QMessageBox::Warning;
    case BoxKind::Error: return QMessageBox::Critical;
    case BoxKind::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons buttonsOf(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton escapeOf(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::YesNo: return QMessageBox::No;
    default: return QMessageBox::Cancel;
    }
}

Answer answerOf(int button)
{
    switch (button) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

// The box is at least as wide as its title, with room for the title bar's
// icon and buttons: a window manager cuts a title that does not fit.
void widenForTitle(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int wanted = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + TitleBarRoom;
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

QMessageBox::StandardButton standardOf(Answer answer)
{
    switch (answer) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

// The window a box or a question belongs to. Never the splash: it deletes
// itself when its time is up and would take a box that still waits for an
// answer with it (a message while the program starts).
QWidget *ownerWindow()
{
    QWidget *active = QApplication::activeWindow();
    return active && active->windowType() == Qt::SplashScreen ? nullptr : active;
}

// A box without an owner must still stand in front of the splash.
void keepInFront(QWidget *box)
{
    if (!box->parentWidget() && anotherWindowStaysOnTop(box))
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
}

int run(QMessageBox::Icon icon, const QString &caption, const QString &text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton escape,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    QMessageBox box(icon, caption, text, buttons, ownerWindow());
    box.setEscapeButton(escape);
    widenForTitle(box);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    keepInFront(&box);
    return box.exec();
}
} // namespace

void WidgetMessages::showMessage(const QString &text)
{
    run(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok, QMessageBox::Ok);
}

Answer WidgetMessages::messageBox(const QString &text, const QString &caption, Buttons buttons, BoxKind kind)
{
    const int pressed = run(iconOf(kind), caption.isEmpty() ? applicationTitle() : caption, text,
                            buttonsOf(buttons), escapeOf(buttons));
    return answerOf(pressed);
}

Answer WidgetMessages::question(const QString &text, const QString &caption, Buttons buttons, Answer defaultButton)
{
    const int pressed = run(QMessageBox::Question, caption.isEmpty() ? applicationTitle() : caption, text,
                            buttonsOf(buttons), escapeOf(buttons), standardOf(defaultButton));
    return answerOf(pressed);
}

void WidgetMessages::showError(const QString &text)
{
    run(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok, QMessageBox::Ok);
}

void WidgetMessages::showBusy(const QString &text) { showBusyWindow(text); }
void WidgetMessages::hideBusy() { hideBusyWindow(); }
bool WidgetMessages::busyShown() const { return FormCommunicatie && FormCommunicatie->isVisible(); }
void WidgetMessages::showBusyProgress(int done, int total) { setBusyProgress(done, total); }

std::optional<QString> WidgetMessages::inputBox(const QString &caption, const QString &prompt)
{
    QInputDialog dialog(ownerWindow());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    keepInFront(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}
