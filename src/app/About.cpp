#include "app/About.h"

#include "app/Artwork.h"
#include "app/Strings.h"

#include <QLabel>
#include <QPushButton>

TFormAbout *FormAbout = nullptr;

TFormAbout::TFormAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAbout"));
    setFixedSize(400, 260);
    imageAchtergrond = new Backdrop(Backdrop::Scene::Menu, this);
    imageAchtergrond->setGeometry(rect());

    labelAboutVersion = new QLabel(this);
    labelAboutVersion->setFont(titleFont());
    labelAboutVersion->setStyleSheet(QStringLiteral("color: #122a5c;"));
    labelAboutVersion->setGeometry(20, 20, 360, 44);
    labelAboutVersion->setAlignment(Qt::AlignCenter);
    labelVersion = new QLabel(this);
    labelVersion->setGeometry(20, 72, 360, 22);
    labelVersion->setAlignment(Qt::AlignCenter);
    labelVersion->setStyleSheet(QStringLiteral("color: #122a5c; font-weight: bold; font-size: 14px;"));
    labelTitel = new QLabel(this);
    labelTitel->setGeometry(20, 100, 360, 40);
    labelTitel->setAlignment(Qt::AlignCenter);
    labelTitel->setWordWrap(true);
    labelTitel->setStyleSheet(QStringLiteral("color: #122a5c; font-size: 12px;"));

    butOK = new QPushButton(QStringLiteral("&OK"), this);
    butOK->setStyleSheet(menuButtonStyle(13));
    butOK->setGeometry(150, 150, 100, 34);
    butOK->setDefault(true);
    connect(butOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormAbout::FormShow()
{
    setWindowTitle(LangString(10));
    labelAboutVersion->setText(LangString(3));
    labelVersion->setText(LangString(1));
    labelTitel->setText(LangString(11));
}
