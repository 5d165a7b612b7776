/*
 * RowOrder orders a cursor's records held in memory by the configured field indexes and then by
 * ID. sort applies this order stably, and placeInOrder moves one edited record by taking it out
 * and binary-searching for its place, which requires the other rows to be sorted in the same order
 * already. findRow looks for a locate by scanning every row in turn, and parseIdFilter accepts
 * only an "ID = n" filter. RowOrder holds table_ as a reference, so the TableDef must outlive it.
 */
#include "data/RowOrder.h"

#include "base/Strings.h"
#include "data/Database.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>

bool RowOrder::lessThan(const RecordValues &a, const RecordValues &b) const
{
    // The first field that compares unequal decides; when all of them tie, the ID decides, so two
    // records with different IDs are never equal.
    for (int f : fields_) {
        const int c = FieldValues::compare(table_.fields.at(f).type, a.at(f), b.at(f));
        if (c != 0)
            return c < 0;
    }
    return a.at(0).toLongLong() < b.at(0).toLongLong();
}

void RowOrder::sort(QVector<RecordValues> &rows) const
{
    std::stable_sort(rows.begin(), rows.end(),
                     [this](const RecordValues &a, const RecordValues &b) { return lessThan(a, b); });
}

int RowOrder::placeInOrder(QVector<RecordValues> &rows, int row) const
{
    if (row < 0)
        return row;
    // Two comparisons with the neighbours decide whether the record may stay: it must not be less
    // than the row before it, and the row after it must not be less than it.
    const bool afterPrevious = row == 0 || !lessThan(rows.at(row), rows.at(row - 1));
    const bool beforeNext = row == rows.size() - 1 || !lessThan(rows.at(row + 1), rows.at(row));
    if (afterPrevious && beforeNext)
        return row;
    RecordValues rec = rows.takeAt(row);
    // upper_bound places the record after any rows that compare equal to it.
    auto at = std::upper_bound(rows.begin(), rows.end(), rec,
                               [this](const RecordValues &a, const RecordValues &b) { return lessThan(a, b); });
    const int pos = int(at - rows.begin());
    rows.insert(pos, std::move(rec));
    return pos;
}

int findRow(const TableDef &table, const QVector<RecordValues> &rows, const QVector<int> &fields,
            const QVariantList &values, LocateOptions options)
{
    const Qt::CaseSensitivity cs = options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive
                                                                                   : Qt::CaseSensitive;
    const bool partial = options.testFlag(LocateOption::PartialKey);
    auto matches = [&](const RecordValues &r) {
        for (int k = 0; k < fields.size(); ++k) {
            const FieldDef &f = table.fields.at(fields[k]);
            const QVariant &have = r.at(fields[k]);
            // value() gives null when there are fewer values than fields, so an extra field then
            // matches only an empty value.
            const QVariant &want = values.value(k);
            // Text fields are compared as strings, either whole or as a prefix with PartialKey,
            // and with case as the options say; an empty prefix matches every row.
            if (FieldValues::isTextType(f.type)) {
                const QString h = have.toString(), w = want.toString();
                if (partial ? !h.startsWith(w, cs) : h.compare(w, cs) != 0)
                    return false;
            } else if (want.isNull() || have.isNull()) {
                if (want.isNull() != have.isNull())
                    return false;
            } else if (FieldValues::compare(f.type, have, FieldValues::fromStored(f.type, want)) != 0) {
                return false;
            }
        }
        return true;
    };
    for (int r = 0; r < rows.size(); ++r)
        if (matches(rows.at(r)))
            return r;
    return -1;
}

std::optional<qint64> parseIdFilter(const QString &filterText)
{
    // Case-insensitive, with spaces allowed and digits only: "id = 12" gives 12. A blank text
    // gives no value, and anything else, such as "ID > 3", throws.
    static const QRegularExpression idFilter(QStringLiteral(R"(^\s*ID\s*=\s*(\d+)\s*$)"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (filterText.trimmed().isEmpty())
        return std::nullopt;
    const auto m = idFilter.match(filterText);
    if (!m.hasMatch())
        throw StoreError(LangString(1073).arg(filterText));
    return m.captured(1).toLongLong();
}
