/*
 * A dialog that collects the country, year and first and last ring number of a series, plus an
 * overwrite choice. showEvent calls FormShow each time the dialog appears, which sets the
 * translated texts and resets the country. BitBtn1Click packs the fields into a RingSeries and
 * passes it to generateRings with D1's national ring list. The dialog closes with accept only when
 * generateRings answers true; otherwise it stays open with the same input.
 */
#include "rings/Genringen.h"

#include "base/Strings.h"
#include "data/Data1.h"
#include "rings/RingGeneration.h"
#include "ui/FormParts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormGenereerRingen *FormGenereerRingen = nullptr;

TFormGenereerRingen::TFormGenereerRingen(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormGenereerRingen"));
    auto *grid = new QGridLayout;
    // Each row pairs a label with its edit as buddy, so the label's shortcut moves focus to the
    // edit.
    auto row = [&](QLabel *&label, QLineEdit *&edit, const char *name, int r, const QString &initial) {
        label = new QLabel(this);
        edit = new QLineEdit(initial, this);
        edit->setObjectName(QLatin1String(name));
        label->setBuddy(edit);
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
    };
    row(Label1, Edit1, "Edit1", 0, QString());
    row(Label4, Edit4, "Edit4", 1, QStringLiteral("99"));
    // The from and till fields start as seven zeros.
    row(Label2, Edit2, "Edit2", 2, QStringLiteral("0000000"));
    row(Label3, Edit3, "Edit3", 3, QStringLiteral("0000000"));
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // The checkbox spans both columns under the four rows.
    grid->addWidget(CheckBox1, 4, 0, 1, 2);

    BitBtn1 = namedButton(this, "BitBtn1");
    // As the default button, generate also answers the Enter key.
    BitBtn1->setDefault(true);
    BitBtn2 = namedButton(this, "BitBtn2");
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttonRow({BitBtn1, BitBtn2}));

    connect(BitBtn1, &QPushButton::clicked, this, &TFormGenereerRingen::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormGenereerRingen::showEvent(QShowEvent *event)
{
    // FormShow runs before the base class shows the dialog, so the texts are already in place when
    // it appears.
    FormShow();
    QDialog::showEvent(event);
}

void TFormGenereerRingen::FormShow()
{
    setWindowTitle(LangString(45));
    Label1->setText(LangString(46));
    Label4->setText(LangString(47));
    Label2->setText(LangString(48));
    Label3->setText(LangString(49));
    CheckBox1->setText(LangString(50));
    BitBtn1->setText(LangString(44));
    BitBtn2->setText(LangString(196));
    // Only the country starts afresh; the other fields keep the last series.
    Edit1->setText(D1->softwareType() == 4 ? QStringLiteral("KSA") : LangString(51));
}

void TFormGenereerRingen::BitBtn1Click()
{
    RingSeries series;
    series.country = Edit1->text();
    series.year = Edit4->text();
    series.from = Edit2->text();
    series.till = Edit3->text();
    series.overwrite = CheckBox1->isChecked();
    // The series goes to the national list TRingen, whatever the type. The fields are passed as
    // typed, with no check here.
    if (generateRings(*D1->TRingen, series, D1->softwareType()))
        accept();
}
