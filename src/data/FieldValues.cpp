/*
 * Converts values between what a user types or code passes and what the store keeps, and compares
 * them. toStored chooses a conversion by the field's type: text is cut to the field width, toYesNo
 * reads a yes/no, toNumber checks a number, and a value the field cannot hold throws StoreError
 * with a language text. fromStored turns a value read from the engine back into the field's type.
 * sameId, sameValue and compare settle null values first and only then compare content; no
 * function keeps state between calls.
 */
#include "data/FieldValues.h"

#include "base/Strings.h"
#include "data/Database.h"

#include <QDate>
#include <QCoreApplication>
#include <QStringList>
#include <cmath>

namespace FieldValues {
namespace {
// A yes/no value from a check box, a number or a typed word.
QVariant toYesNo(const QVariant &value)
{
    // A bool passes straight through, a string is matched against the word lists, and anything
    // else is read as a number.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        static const QStringList yes{QStringLiteral("true"), QStringLiteral("1"), QStringLiteral("yes"),
                                     QStringLiteral("y"), QStringLiteral("ja"), QStringLiteral("j"),
                                     QStringLiteral("t"), QStringLiteral("waar")};
        static const QStringList no{QStringLiteral("false"), QStringLiteral("0"), QStringLiteral("no"),
                                    QStringLiteral("n"), QStringLiteral("nee"), QStringLiteral("f"),
                                    QStringLiteral("onwaar")};
        // Trimmed and lowercased, so " Yes " matches "yes"; a blank text becomes null rather than
        // an error.
        const QString word = value.toString().trimmed().toLower();
        if (word.isEmpty())
            return QVariant();
        if (yes.contains(word))
            return true;
        if (no.contains(word))
            return false;
        // A word in neither list throws, and the message quotes the value as it was given,
        // untrimmed.
        throw StoreError(LangString(1070).arg(value.toString()));
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    // A value that is no number, or is infinite or NaN, throws; any other nonzero number is yes,
    // so 2.5 gives true and 0 gives false.
    if (!ok || !std::isfinite(d))
        throw StoreError(LangString(1070).arg(value.toString()));
    return d != 0;
}

QVariant toNumber(const FieldDef &field, const QVariant &value)
{
    // Typed text: a blank gives null, and any other text must parse as a finite double.
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString().trimmed();
        if (s.isEmpty())
            return QVariant();
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            throw StoreError(LangString(1071).arg(s));
        return d;
    }
    // Non-text values are only checked to be finite, then become a 64-bit integer for AutoInc and
    // a double for Number.
    if (!std::isfinite(value.toDouble()))
        throw StoreError(LangString(1071).arg(value.toString()));
    return field.type == FieldType::AutoInc ? QVariant(value.toLongLong()) : QVariant(value.toDouble());
}
} // namespace

QVariant toStored(const FieldDef &field, const QVariant &value)
{
    // Null stays null for every field type, before any conversion is tried.
    if (value.isNull())
        return QVariant();
    switch (field.type) {
    case FieldType::Text:
        return cutToWidth(value.toString(), field.width);
    case FieldType::Memo:
        return value.toString();
    case FieldType::Logical:
        return toYesNo(value);
    case FieldType::Date:
        return value.toDate();
    case FieldType::Number:
    case FieldType::AutoInc:
        return toNumber(field, value);
    }
    // Reached only for a type value outside the enumerators listed above, which is returned
    // unchanged.
    return value;
}

QVariant fromStored(FieldType type, const QVariant &value)
{
    if (value.isNull())
        return QVariant();
    switch (type) {
    case FieldType::AutoInc: return value.toLongLong();
    case FieldType::Number: return value.toDouble();
    case FieldType::Logical: return value.toBool();
    // A date that arrives as text, as SQLite keeps it, is parsed as ISO 8601 (YYYY-MM-DD).
    case FieldType::Date: return value.typeId() == QMetaType::QDate ? value : QVariant(QDate::fromString(value.toString(), Qt::ISODate));
    default: return value.toString();
    }
}

bool sameId(const QVariant &a, const QVariant &b)
{
    // Two nulls are equal and a null never equals a value; otherwise both sides are compared as
    // 64-bit integers, so 5 and 5.0 match.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toLongLong() == b.toLongLong();
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

bool isTextType(FieldType type) { return type == FieldType::Text || type == FieldType::Memo; }

int compare(FieldType type, const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull()); // an empty value sorts first
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        // When both sides already hold a QString, they are compared through their stored data
        // without making converted copies.
        if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) // no copies while sorting
            return static_cast<const QString *>(a.constData())
                ->compare(*static_cast<const QString *>(b.constData()), Qt::CaseInsensitive);
        return a.toString().compare(b.toString(), Qt::CaseInsensitive);
    case FieldType::Date:
        return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
    default: {
        // Numbers, yes/no values and AutoInc IDs are compared as doubles, each side tested with <
        // both ways to give -1, 1 or 0.
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    }
}
} // namespace FieldValues
