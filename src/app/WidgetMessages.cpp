#include "app/WidgetMessages.h"

#include <QApplication>
#include <QLabel>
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

WidgetMessages::~WidgetMessages() { delete busy_; }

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

void WidgetMessages::showBusy(const QString &text)
{
    if (!busy_) {
        busy_ = new QLabel;
        busy_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        busy_->setMargin(18);
        busy_->setStyleSheet(QStringLiteral("background: #f4f8fd; color: #122a5c; font-weight: bold;"
                                            " border: 2px solid #122a5c;"));
    }
    busy_->setText(text);
    busy_->adjustSize();
    if (QWidget *w = QApplication::activeWindow())
        busy_->move(w->geometry().center() - busy_->rect().center());
    busy_->show();
    busy_->repaint(); // the exchange that follows blocks the message loop
}

void WidgetMessages::hideBusy()
{
    if (busy_)
        busy_->hide();
}
