#include "app/Splash.h"

#include "app/Artwork.h"
#include "app/Main.h"
#include "base/Strings.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

TFormSplash *FormSplash = nullptr;

TFormSplash::TFormSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(481, 355);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Image1 = new Backdrop(Backdrop::Scene::Splash, this);
    Image1->setGeometry(rect());
    Label1 = makeTitleLabel(this, Qt::white, QPoint(78, 1));
    Label4 = makeTitleLabel(this, QColor(0x12, 0x2a, 0x5c), QPoint(76, -1));
    Label2 = new QLabel(this);
    Label2->setStyleSheet(QStringLiteral("color: #122a5c; font-weight: bold; font-size: 15px;"));
    Label2->move(80, 44);
    Label3 = new QLabel(this);
    Label3->setStyleSheet(QStringLiteral("color: #f4f8fd; font-size: 12px;"));
    Label3->move(14, 330);
    // Clicks on the labels and the picture count as clicks on the splash.
    for (QWidget *w : {static_cast<QWidget *>(Image1), static_cast<QWidget *>(Label1),
                       static_cast<QWidget *>(Label2), static_cast<QWidget *>(Label3),
                       static_cast<QWidget *>(Label4)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);

    Timer1 = new QTimer(this);
    Timer1->setInterval(4000);
    connect(Timer1, &QTimer::timeout, this, &TFormSplash::Timer1Timer);

    FormCreate();
}

// The four seconds count from the moment the splash is seen: on the first
// run the language chooser comes before it and may stay open a long while.
void TFormSplash::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Timer1->start();
}

TFormSplash::~TFormSplash()
{
    if (FormSplash == this)
        FormSplash = nullptr;
}

void TFormSplash::FormCreate()
{
    Label4->setText(LangString(3));
    Label1->setText(LangString(3));
    Label2->setText(LangString(1));
    Label3->setText(LangString(11));
    for (QLabel *l : {Label1, Label2, Label3, Label4})
        l->adjustSize();
}

void TFormSplash::mousePressEvent(QMouseEvent *) { FormClick(); }
void TFormSplash::FormClick() { close(); }
void TFormSplash::Timer1Timer() { close(); }

void TFormSplash::closeEvent(QCloseEvent *event)
{
    // Before the main window exists the splash stays; the timer tries again.
    if (!FormMain) {
        event->ignore();
        return;
    }
    event->accept();
    Timer1->stop();
    FormMain->holdStartup = false;
    if (FormSplash == this)
        FormSplash = nullptr;
}
