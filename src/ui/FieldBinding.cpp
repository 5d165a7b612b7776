/*
 * Binds one edit control to one field of a cursor and keeps the two in step. Each factory creates
 * a binding whose QObject parent is the control, connects the control's change signal to write(),
 * and then calls watchCursor(). watchCursor() connects the cursor's signals to refresh(). The
 * updating_ flag breaks the loop between them: while refresh() fills the control, any change
 * signal it causes is not written back, and while write() edits the record, any cursor signal it
 * causes does not refresh the control.
 */
#include "ui/FieldBinding.h"

#include "ui/FormParts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

FieldBinding::FieldBinding(QWidget *control, Cursor *cursor, const QString &field)
    : QObject(control), control_(control), cursor_(cursor), field_(field)
{
}

void FieldBinding::watchCursor()
{
    connect(cursor_, &Cursor::currentChanged, this, &FieldBinding::refresh);
    connect(cursor_, &Cursor::rowsReset, this, &FieldBinding::refresh);
    connect(cursor_, &Cursor::stateChanged, this, &FieldBinding::refresh);
    // A change to another row leaves the shown value alone; only a change to the current row
    // refreshes it.
    connect(cursor_, &Cursor::rowChanged, this, [this](int row) {
        if (cursor_ && row == cursor_->currentRow())
            refresh();
    });
    // Shows the current value at once, without waiting for a cursor signal.
    refresh();
}

FieldBinding *FieldBinding::bind(QLineEdit *edit, Cursor *cursor, const QString &field, CharCase charCase)
{
    auto *b = new FieldBinding(edit, cursor, field);
    b->charCase_ = charCase;
    const int i = cursor->table().fieldIndex(field);
    // Only text fields limit the length; other field types, or a field name not in the table
    // (index -1), leave the edit unlimited.
    if (i >= 0 && cursor->table().field(i).type == FieldType::Text)
        edit->setMaxLength(cursor->table().field(i).width);
    // textEdited comes only from the user, never from setText, so refresh() cannot trigger it.
    connect(edit, &QLineEdit::textEdited, b, [b, edit](const QString &typed) {
        QString text = typed;
        if (b->charCase_ == CharCase::Upper && text != text.toUpper()) {
            // Converted as it is typed, the caret staying where it was.
            const int pos = edit->cursorPosition();
            text = text.toUpper();
            const QSignalBlocker block(edit);
            edit->setText(text);
            // setText moves the caret to the end. For example, typing x into "AB" at position 1
            // gives "AxB" with the caret at 2, and it stays at 2 after the text becomes "AXB".
            edit->setCursorPosition(pos);
        }
        b->write(text);
    });
    b->watchCursor();
    return b;
}

FieldBinding *FieldBinding::bind(QPlainTextEdit *memo, Cursor *cursor, const QString &field)
{
    auto *b = new FieldBinding(memo, cursor, field);
    // textChanged also fires for setPlainText in refresh(), so updating_ keeps that value from
    // being written back.
    connect(memo, &QPlainTextEdit::textChanged, b, [b, memo] {
        if (!b->updating_)
            b->write(memo->toPlainText());
    });
    b->watchCursor();
    return b;
}

FieldBinding *FieldBinding::bindLookup(QComboBox *combo, Cursor *cursor, const QString &field, Cursor *list,
                                       const QString &keyField, const QString &listField)
{
    auto *b = new FieldBinding(combo, cursor, field);
    b->list_ = list;
    b->keyField_ = keyField;
    b->listField_ = listField;
    combo->setEditable(false);
    connect(list, &Cursor::rowsReset, b, &FieldBinding::reloadList);
    connect(list, &Cursor::rowChanged, b, &FieldBinding::reloadList);
    connect(combo, qOverload<int>(&QComboBox::activated), b, [b, combo](int item) {
        // Writes the chosen row's key, kept as the item data, not the shown text.
        b->write(combo->itemData(item));
    });
    b->reloadList();
    b->watchCursor();
    return b;
}

void FieldBinding::reloadList()
{
    auto *combo = qobject_cast<QComboBox *>(control_);
    if (!combo || !list_)
        return;
    updating_ = true;
    combo->clear();
    // Read the rows without moving the list's cursor.
    for (int row = 0; row < list_->recordCount(); ++row)
        combo->addItem(list_->valueAt(row, listField_).toString(), list_->valueAt(row, keyField_));
    updating_ = false;
    // After the list is rebuilt, the item for the record's current key is selected again.
    refresh();
}

void FieldBinding::refresh()
{
    if (!control_ || !cursor_ || updating_)
        return;
    const bool hasRecord = cursor_->isOpen() && cursor_->currentRow() >= 0;
    const QVariant v = hasRecord ? cursor_->value(field_) : QVariant();
    updating_ = true;
    if (auto *edit = qobject_cast<QLineEdit *>(control_)) {
        if (edit->text() != v.toString())
            edit->setText(v.toString());
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(control_)) {
        if (memo->toPlainText() != v.toString())
            memo->setPlainText(v.toString());
    } else if (auto *combo = qobject_cast<QComboBox *>(control_)) {
        int item = -1;
        // Keys are compared as numbers, so a stored 3 matches item data 3.0. If several items
        // match, the last one wins. A null value or no record leaves index -1, which shows no
        // selection.
        for (int i = 0; v.isValid() && !v.isNull() && i < combo->count(); ++i)
            if (combo->itemData(i).toDouble() == v.toDouble())
                item = i;
        combo->setCurrentIndex(item);
    }
    updating_ = false;
}

void FieldBinding::write(const QVariant &value)
{
    if (!cursor_ || updating_)
        return;
    updating_ = true;
    guarded([this, &value] {
        // If edit() is refused, the cursor is not editing, so setValue is skipped. A store error
        // is shown by guarded() instead of being thrown further.
        if (cursor_->state() == Cursor::State::Browse)
            cursor_->edit();
        if (cursor_->isEditing())
            cursor_->setValue(field_, value);
    });
    updating_ = false;
    // A refused edit shows the stored value again.
    if (!cursor_->isEditing())
        refresh();
}
