#include "reports/ReportData.h"

#include "data/Cursor.h"

QList<int> ReportData::savedRows(const Cursor &cursor)
{
    QList<int> rows;
    for (int row = 0; row < cursor.rowCount(); ++row)
        if (cursor.recordNoAt(row) > 0)
            rows << row;
    return rows;
}

namespace {
// Puts the kept filter back and the cursor on the kept fancier.
class FilterKept {
public:
    explicit FilterKept(Cursor &c) : c_(c), filter_(c.filter()), id_(c.id()) {}
    ~FilterKept()
    {
        try {
            c_.setFilter(filter_);
            c_.locate(QStringLiteral("ID"), id_);
        } catch (...) {
            // An error while unwinding must not end the program; the
            // cursor keeps the narrower filter.
        }
    }

private:
    Cursor &c_;
    QString filter_;
    int id_;
};
} // namespace

bool ReportData::withCurrentFancierOnly(Cursor &speler, const std::function<void()> &show)
{
    if (!speler.checkBrowseMode() || speler.isEmpty())
        return false;
    const QString only = QStringLiteral("ID = %1").arg(speler.id());
    FilterKept kept(speler);
    speler.setFilter(only);
    if (speler.filter() != only)
        return false;
    show();
    return true;
}
