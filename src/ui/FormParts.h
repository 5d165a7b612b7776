#pragma once
// Small pieces the screens share: named buttons and button rows, and the
// guarded cursor operation.
#include "ui/Guarded.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <initializer_list>

// A button known by its designer name; Enter does not press it.
inline QPushButton *namedButton(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// The buttons at the right of a row.
inline QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}
