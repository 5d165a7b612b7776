#pragma once
// A data-bound edit control: a line edit, a memo or a drop-down list bound
// to one field of a cursor. It shows the value of the cursor's current
// record, puts the cursor into edit state when the user types and writes the
// typed value into the field; a line edit takes the field's width as its
// maximum length. The binding lives as long as its control.
#include "data/Cursor.h"

#include <QObject>
#include <QPointer>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

class FieldBinding : public QObject {
    Q_OBJECT
public:
    enum class CharCase { Normal, Upper };

    static FieldBinding *bind(QLineEdit *edit, Cursor *cursor, const QString &field,
                              CharCase charCase = CharCase::Normal);
    static FieldBinding *bind(QPlainTextEdit *memo, Cursor *cursor, const QString &field);
    // A drop-down of the records of `list`: stores their `keyField` in the
    // bound field and shows their `listField`.
    static FieldBinding *bindLookup(QComboBox *combo, Cursor *cursor, const QString &field, Cursor *list,
                                    const QString &keyField, const QString &listField);

    Cursor *cursor() const { return cursor_; }
    QString field() const { return field_; }
    QWidget *control() const { return control_; }

    // Shows the current record's value again.
    void refresh();
    // Fills the drop-down again from its list cursor.
    void reloadList();

private:
    FieldBinding(QWidget *control, Cursor *cursor, const QString &field);
    void watchCursor();
    // The user changed the control's value: write it into the record.
    void write(const QVariant &value);

    QPointer<QWidget> control_;
    QPointer<Cursor> cursor_;
    QString field_;
    CharCase charCase_ = CharCase::Normal;
    QPointer<Cursor> list_;
    QString keyField_, listField_;
    bool updating_ = false;
};
