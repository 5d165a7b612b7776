/*
 * Builds the other-functions menu on the same menu backdrop and button grid helper as the main
 * menu. Every show and every activation re-applies the captions and shows the readout button only
 * for international software types. It then lays out the grid again while keeping the window's
 * centre where it was. Backup and readout are reached through the screen registry and import
 * through TransferButtons. A successful restore ends the program with exit code 0.
 */
#include "app/Overige.h"

#include "app/About.h"
#include "app/Artwork.h"
#include "app/ScreenRegistry.h"
#include "app/Settings.h"
#include "base/Strings.h"
#include "backup/DataBackup.h"
#include "data/Data1.h"
#include "data/SoftwareType.h"
#include "transfer/TransferButtons.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QPushButton>

TFormOverige *FormOverige = nullptr;

TFormOverige::TFormOverige(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormOverige"));
    setMinimumSize(465, 325);
    imageAchtergrond = new Backdrop(Backdrop::Scene::Menu, this);

    // This helper connects nothing itself; the clicks are connected below.
    auto button = [this] {
        auto *b = new QPushButton(this);
        b->setStyleSheet(menuButtonStyle(17));
        return b;
    };
    butInstellingen = button();
    butReadOut = button();
    butInfo = button();
    butBackup = button();
    butClose = button();
    butRestore = button();
    // Three rows of two, each button at least 198 by 73.
    buttonGrid_ = menuButtonGrid(this, {butInstellingen, butReadOut, butInfo, butBackup, butClose, butRestore},
                                 QSize(198, 73), QMargins(22, 30, 22, 38), QSize(25, 19));
    // Clubs keep backups of their ring assignments: making and returning a
    // backup are offered. The information box tells where the data lives.

    connect(butInstellingen, &QPushButton::clicked, this, &TFormOverige::butInstellingenClick);
    connect(butReadOut, &QPushButton::clicked, this, &TFormOverige::butReadOutClick);
    connect(butBackup, &QPushButton::clicked, this, &TFormOverige::butBackupClick);
    connect(butInfo, &QPushButton::clicked, this, &TFormOverige::butInfoClick);
    connect(butRestore, &QPushButton::clicked, this, &TFormOverige::butRestoreClick);
    connect(butClose, &QPushButton::clicked, this, &QDialog::accept);

    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);

    // Below the menu's rows, in the layout so that the rows never cover it:
    // taking over an older installation's data.
    butImport = new QPushButton(LangString(1008), this); // again on every activation
    butImport->setObjectName(QStringLiteral("butImport"));
    butImport->setMinimumHeight(26);
    // The import button takes a new row after the six menu buttons and spans both columns.
    buttonGrid_->addWidget(butImport, buttonGrid_->rowCount(), 0, 1, 2);
    // The bottom margin shrinks from 38 to 12 to make room for that row.
    buttonGrid_->setContentsMargins(22, 30, 22, 12);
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
    // Regaining activation, for instance after a child dialog closes, refreshes the captions and
    // the readout button.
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
    butImport->setText(LangString(1008));
    butReadOut->setText(LangString(94));
    butClose->setText(LangString(95));
    butReadOut->setVisible(SoftwareType::usesInternationalRings(D1->softwareType()));
    // Longer captions grow the menu evenly about its centre.
    const QPoint centre = geometry().center();
    evenMenuColumns(buttonGrid_, 198);
    buttonGrid_->activate();
    // A hidden dialog is not moved, and comparing with the old centre avoids a move when the
    // layout changed nothing.
    if (isVisible() && geometry().center() != centre)
        move(pos() + centre - geometry().center());
}

void TFormOverige::butInstellingenClick()
{
    FormSettings->exec();
    // Settings can change the language, so the captions are set again at once.
    FormActivate();
}

void TFormOverige::butReadOutClick() { Screens::runFlightDataReadout(); }

void TFormOverige::butBackupClick()
{
    if (QDialog *backup = Screens::backupScreen())
        backup->exec();
}

void TFormOverige::butInfoClick() { FormAbout->exec(); }

void TFormOverige::butRestoreClick()
{
    const QString archive = QFileDialog::getOpenFileName(
        this, LangString(93), QDir::homePath(), LangString(1009) + QStringLiteral(";;") + LangString(1010));
    // An empty name means the file dialog was cancelled.
    if (archive.isEmpty())
        return;
    // The screens start again on the returned data: the program ends.
    if (DataBackup::returnBackup(*D1, archive))
        QCoreApplication::exit(0);
}
