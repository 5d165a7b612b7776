#include "app/About.h"

#include "app/Artwork.h"
#include "base/Registry.h"
#include "base/Strings.h"
#include "data/Data1.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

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

    openFolder = [](const QString &folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };
    for (int i = 0; i < 3; ++i) {
        labelPlaces[i] = new QLabel(this);
        labelPlaces[i]->setGeometry(14, 192 + i * 22, 318, 20);
        // Dark text on a light ground of its own, whatever the picture behind it.
        labelPlaces[i]->setStyleSheet(
            QStringLiteral("color: #122a5c; background-color: rgba(255, 255, 255, 215); padding-left: 2px;"));
        labelPlaces[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        butOpenPlace[i] = new QPushButton(LangString(1002), this); // again on every show
        butOpenPlace[i]->setObjectName(QStringLiteral("butOpenPlace%1").arg(i));
        butOpenPlace[i]->setGeometry(336, 192 + i * 22, 52, 20);
        butOpenPlace[i]->setAutoDefault(false);
        // A file is shown by opening the folder that holds it.
        connect(butOpenPlace[i], &QPushButton::clicked, this, [this, i] {
            const QString path = places().value(i);
            openFolder(i == 0 ? path : QFileInfo(path).absolutePath());
        });
    }
}

QStringList TFormAbout::places() const
{
    if (!D1)
        return {dataDirectory(), TD1::databaseFileIn(dataDirectory()), openRegistryKey()->fileName()};
    // On a server the database is its connection text, never with a password.
    return {QFileInfo(D1->folder()).absoluteFilePath(), D1->location().displayText(), openRegistryKey()->fileName()};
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
    // A database on a server is no file: its connection text is shown as it
    // is, without a button for the file manager.
    const bool server = D1 && D1->location().isServer();
    QStringList paths = places();
    for (int i = 0; i < 3; ++i)
        if (i != 1 || !server)
            paths[i] = QDir::toNativeSeparators(paths.at(i));
    const QString names[] = {LangString(1003), LangString(1004), LangString(1005)};
    for (int i = 0; i < 3; ++i) {
        butOpenPlace[i]->setText(LangString(1002));
        butOpenPlace[i]->setVisible(i != 1 || !server);
        const QString text = QStringLiteral("%1: %2").arg(names[i], paths.at(i));
        // The whole path in a smaller type where it is long; cut only at its
        // start where even that is too wide, so the file's name stays.
        QFont font = labelPlaces[i]->font();
        const int room = labelPlaces[i]->width() - 4;
        for (int pixels = 11; pixels >= 8; --pixels) {
            font.setPixelSize(pixels);
            if (QFontMetrics(font).horizontalAdvance(text) <= room)
                break;
        }
        labelPlaces[i]->setFont(font);
        const QFontMetrics metrics(font);
        const QString name = names[i] + QStringLiteral(": ");
        // A connection text keeps both its user and its database name.
        const Qt::TextElideMode cut = i == 1 && server ? Qt::ElideMiddle : Qt::ElideLeft;
        labelPlaces[i]->setText(name + metrics.elidedText(paths.at(i), cut, room - metrics.horizontalAdvance(name)));
        labelPlaces[i]->setToolTip(paths.at(i));
    }
}
