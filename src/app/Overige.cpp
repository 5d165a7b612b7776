#include "app/Overige.h"

#include "app/About.h"
#include "app/Artwork.h"
#include "app/Forms.h"
#include "app/Settings.h"
#include "app/Strings.h"
#include "data/Data1.h"
#include "data/SoftwareType.h"
#include "transfer/TransferButtons.h"

#include <QEvent>
#include <QFileDialog>
#include <QPushButton>

TFormOverige *FormOverige = nullptr;

TFormOverige::TFormOverige(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormOverige"));
    setFixedSize(465, 325);
    imageAchtergrond = new Backdrop(Backdrop::Scene::Menu, this);
    imageAchtergrond->setGeometry(rect());

    auto button = [this](int column, int row) {
        auto *b = new QPushButton(this);
        b->setStyleSheet(menuButtonStyle(17));
        b->setGeometry(22 + column * 223, 30 + row * 92, 198, 73);
        return b;
    };
    butInstellingen = button(0, 0);
    butReadOut = button(1, 0);
    butInfo = button(0, 1);
    butBackup = button(1, 1);
    butClose = button(0, 2);
    butRestore = button(1, 2);
    // Hidden from the start; nothing shows them.
    butBackup->hide();
    butInfo->hide();
    butRestore->hide();

    connect(butInstellingen, &QPushButton::clicked, this, &TFormOverige::butInstellingenClick);
    connect(butReadOut, &QPushButton::clicked, this, &TFormOverige::butReadOutClick);
    connect(butBackup, &QPushButton::clicked, this, &TFormOverige::butBackupClick);
    connect(butInfo, &QPushButton::clicked, this, &TFormOverige::butInfoClick);
    connect(butClose, &QPushButton::clicked, this, &QDialog::accept);

    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);

    // Below the menu's rows: taking over an older installation's data.
    butImport = new QPushButton(QStringLiteral("Import older data…"), this);
    butImport->setObjectName(QStringLiteral("butImport"));
    butImport->setGeometry(22, 292, 421, 26);
    connect(butImport, &QPushButton::clicked, this, [this] { TransferButtons::importOlderData(this); });
}

void TFormOverige::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TFormOverige::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFormOverige::FormActivate()
{
    setWindowTitle(LangString(89));
    butInstellingen->setText(LangString(90));
    butBackup->setText(LangString(91));
    butInfo->setText(LangString(92));
    butRestore->setText(LangString(93));
    butReadOut->setText(LangString(94));
    butClose->setText(LangString(95));
    butReadOut->setVisible(SoftwareType::usesInternationalRings(D1->softwareType()));
}

void TFormOverige::butInstellingenClick()
{
    FormSettings->exec();
    FormActivate();
}

void TFormOverige::butReadOutClick() { runFlightDataReadout(); }

void TFormOverige::butBackupClick()
{
    if (QDialog *backup = backupScreen())
        backup->exec();
}

void TFormOverige::butInfoClick() { FormAbout->exec(); }
