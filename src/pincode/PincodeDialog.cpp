/*
 * Builds the layout both PIN dialogs share: the label and field on top, a body layout that takes
 * the spare height, then the button row. Subclasses fill body() and connect OK themselves, while
 * Cancel already rejects. showEmpty resets the texts and the field on each show.
 */
#include "pincode/PincodeDialog.h"

#include "base/Strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PincodeDialog::PincodeDialog(const QString &name, QWidget *parent) : QDialog(parent)
{
    setObjectName(name);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // This matches PincodeChange::Length of 6, so a longer code cannot be typed.
    Edit1->setMaxLength(6); // the PIN code's field width
    Label1->setBuddy(Edit1);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    body_ = new QVBoxLayout;
    layout->addLayout(body_, 1);
    layout->addLayout(buttons);

    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void PincodeDialog::showEmpty(int caption, int label)
{
    setWindowTitle(LangString(caption));
    Label1->setText(LangString(label));
    // String 196 is the Cancel caption; OK keeps its fixed text.
    BitBtn2->setText(LangString(196));
    Edit1->clear();
    Edit1->setFocus();
}
