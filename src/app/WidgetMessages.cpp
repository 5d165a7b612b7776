#include "app/WidgetMessages.h"

#include "ui/Combusy.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace {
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

int run(QMessageBox::Icon icon, const QString &caption, const QString &text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton escape)
{
    QMessageBox box(icon, caption, text, buttons, QApplication::activeWindow());
    box.setEscapeButton(escape);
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
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal,
                                               QString(), &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}
