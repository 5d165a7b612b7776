/*
 * A dialog for choosing where the backup archive goes, and for writing it. The constructor builds
 * the widgets and wires the buttons. Each time the dialog is shown, the captions are set and the
 * path is filled with folder_ joined to today's proposed name. The tool button runs the save
 * dialog and keeps the chosen folder in folder_, where later shows and save dialogs start. OK
 * passes the path to DataBackup::makeBackup on D1, and the dialog closes only when the archive was
 * written.
 */
#include "backup/Backup.h"

#include "base/Messages.h"
#include "base/Strings.h"
#include "backup/DataBackup.h"
#include "data/Data1.h"
#include "ui/FormParts.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

// Starts null; nothing in this file sets it.
TFormBackup *FormBackup = nullptr;

TFormBackup::TFormBackup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormBackup"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEnabled(false);
    Edit1->setMinimumWidth(360);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    RadioButton1 = new QRadioButton(this);
    RadioButton2 = new QRadioButton(this);
    // RadioButton2 is checked and both buttons are hidden; nothing in this file reads either one.
    RadioButton2->setChecked(true);
    RadioButton1->hide();
    RadioButton2->hide();
    BitBtn1 = namedButton(this, "BitBtn1", QStringLiteral("&OK"));
    BitBtn2 = namedButton(this, "BitBtn2");
    BitBtn3 = namedButton(this, "BitBtn3");
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3})
        b->setMinimumWidth(100); // room for every language's caption

    auto *layout = new QGridLayout(this);
    layout->addWidget(Edit1, 0, 0);
    layout->addWidget(SpeedButton1, 0, 1);
    layout->addLayout(buttonRow({BitBtn1, BitBtn2, BitBtn3}), 1, 0, 1, 2);
    BitBtn3->hide(); // there is no help to show: no button that does nothing

    SaveDialog1 = new QFileDialog(this, QStringLiteral("Geef de bestandsnaam"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setDefaultSuffix(QStringLiteral("bak"));
    SaveDialog1->setNameFilters({QStringLiteral("Backup bestanden (*.bak)"), QStringLiteral("Alle bestanden (*)")});

    // The first show and the first save dialog start in the home folder.
    folder_ = QDir::homePath();
    connect(SpeedButton1, &QToolButton::clicked, this, &TFormBackup::SpeedButton1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormBackup::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormBackup::showEvent(QShowEvent *event)
{
    // Runs before the base show, so the captions and the path are set before the window appears.
    FormShow();
    QDialog::showEvent(event);
}

void TFormBackup::FormShow()
{
    setWindowTitle(LangString(18));
    BitBtn2->setText(LangString(196));
    BitBtn3->setText(LangString(197));
    RadioButton1->setText(LangString(19));
    RadioButton2->setText(LangString(20));
    // Today's date in the name, so that one backup does not replace another.
    Edit1->setText(QDir::toNativeSeparators(QDir(folder_).filePath(DataBackup::proposedFileName(QDate::currentDate()))));
}

void TFormBackup::SpeedButton1Click()
{
    SaveDialog1->setDirectory(folder_);
    SaveDialog1->selectFile(DataBackup::proposedFileName(QDate::currentDate()));
    // A cancelled dialog leaves the path and folder_ as they were.
    if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
        return;
    const QString chosen = SaveDialog1->selectedFiles().constFirst();
    // Only the folder is kept: the next show proposes today's name again in that folder, replacing
    // the chosen file name.
    folder_ = QFileInfo(chosen).absolutePath();
    Edit1->setText(QDir::toNativeSeparators(chosen));
}

void TFormBackup::BitBtn1Click()
{
    // The path box shows native separators, which are turned back before the path is used.
    if (!DataBackup::makeBackup(*D1, QDir::fromNativeSeparators(Edit1->text())))
        return; // the message is shown; another path may be chosen
    messages().messageBox(LangString(21), LangString(18), Buttons::Ok, BoxKind::Information);
    // The dialog closes only after the archive is written and its message shown.
    accept();
}
