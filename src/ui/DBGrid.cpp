#include "ui/DBGrid.h"

#include "data/CursorModel.h"
#include "ui/FormParts.h"
#include "ui/KeyFilter.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <algorithm>

TDBGrid::TDBGrid(QWidget *parent) : QTableView(parent)
{
    setItemDelegate(new DBGridDelegate(this));
    setHorizontalHeader(new DBGridHeader(Qt::Horizontal, this));
    setVerticalHeader(new DBGridHeader(Qt::Vertical, this));
    verticalHeader()->setFixedWidth(12);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 4);
    applyGridLines();
    applyEditTriggers();
    // A width the user gives a column stays its width from then on.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        const bool dragged = QApplication::mouseButtons() & Qt::LeftButton;
        if (dragged && !fitting_ && designWidths_.contains(column))
            designWidths_.insert(column, width);
    });
    KeyFilter::install(this, [this](QChar &key) {
        if (onKeyPress)
            onKeyPress(key);
    });
}

CursorModel *TDBGrid::cursorModel() const { return qobject_cast<CursorModel *>(model()); }

Cursor *TDBGrid::cursor() const
{
    CursorModel *m = cursorModel();
    return m ? m->cursor() : nullptr;
}

void TDBGrid::setModel(QAbstractItemModel *m)
{
    disconnect(follow_);
    for (const auto &c : std::as_const(fit_))
        disconnect(c);
    fit_.clear();
    QTableView::setModel(m);
    if (m) {
        // New titles (another language) or columns: widths follow.
        auto refit = [this] { QTimer::singleShot(0, this, &TDBGrid::fitColumns); };
        // Rows come one by one in a long list: one fit after them.
        auto refitOnce = [this] {
            if (refitPending_)
                return;
            refitPending_ = true;
            QTimer::singleShot(0, this, [this] {
                refitPending_ = false;
                fitColumns();
            });
        };
        fit_ << connect(m, &QAbstractItemModel::headerDataChanged, this, refit)
             << connect(m, &QAbstractItemModel::modelReset, this, refit)
             << connect(m, &QAbstractItemModel::columnsInserted, this, refit)
             << connect(m, &QAbstractItemModel::rowsInserted, this, refitOnce);
    }
    if (auto *cm = qobject_cast<CursorModel *>(m)) {
        follow_ = connect(cm, &CursorModel::currentRowChanged, this, &TDBGrid::followCursorRow);
        if (cm->cursor())
            followCursorRow(cm->cursor()->currentRow());
    }
}

void TDBGrid::setColLines(bool on)
{
    colLines_ = on;
    applyGridLines();
}

void TDBGrid::setRowLines(bool on)
{
    rowLines_ = on;
    applyGridLines();
}

void TDBGrid::applyGridLines()
{
    setShowGrid(colLines_ || rowLines_);
    viewport()->update();
}

void TDBGrid::setAlwaysShowEditor(bool on)
{
    alwaysShowEditor_ = on;
    applyEditTriggers();
}

void TDBGrid::setReadOnly(bool on)
{
    readOnly_ = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    applyEditTriggers();
}

void TDBGrid::applyEditTriggers()
{
    if (readOnly_)
        setEditTriggers(NoEditTriggers);
    else if (alwaysShowEditor_)
        setEditTriggers(AllEditTriggers);
    else
        setEditTriggers(DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed);
}

QString TDBGrid::fieldOf(int column) const
{
    if (CursorModel *m = cursorModel())
        return m->fieldAt(column);
    return {};
}

int TDBGrid::fieldWidth(int column) const
{
    Cursor *c = cursor();
    const QString field = fieldOf(column);
    if (!c || field.isEmpty())
        return 0;
    const int i = c->table().fieldIndex(field);
    if (i < 0 || c->table().field(i).type != FieldType::Text)
        return 0;
    return c->table().field(i).width;
}

void TDBGrid::followCursorRow(int row)
{
    if (!model())
        return;
    following_ = true;
    if (row < 0 || row >= model()->rowCount()) {
        selectionModel()->clearCurrentIndex();
    } else {
        int column = currentIndex().isValid() ? currentIndex().column() : 0;
        while (column < model()->columnCount() - 1 && isColumnHidden(column))
            ++column;
        if (currentIndex().row() != row || !currentIndex().isValid())
            setCurrentIndex(model()->index(row, column));
    }
    following_ = false;
}

void TDBGrid::drawFixedFrame(QPainter *, const QRect &) const {}

namespace {
// Text fields up to this width are shown whole: ring numbers, licences.
constexpr int WholeFieldWidth = 22;
// Fields from this width on take the free room of a wider grid.
constexpr int WideFieldWidth = 13;
constexpr int CellPadding = 10;
// Number columns are measured over this many rows at most.
constexpr int MeasuredRows = 20000;
} // namespace

int TDBGrid::minimumColumnWidth(int column) const
{
    int width = designWidths_.value(column, columnWidth(column));
    width = std::max(width, horizontalHeader()->sectionSizeHint(column));
    if (const int chars = fieldWidth(column); chars > 0 && chars <= WholeFieldWidth)
        width = std::max(width, fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('D'))) + CellPadding);
    else if (chars == 0)
        width = std::max(width, widestNumber(column) + CellPadding);
    return width;
}

// A number column (a sequence number, a count) shows its widest value whole.
int TDBGrid::widestNumber(int column) const
{
    int widest = 0;
    const int rows = model() ? std::min(model()->rowCount(), MeasuredRows) : 0;
    for (int r = 0; r < rows; ++r) {
        const QVariant v = model()->index(r, column).data();
        const int type = v.typeId();
        if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double)
            widest = std::max(widest, fontMetrics().horizontalAdvance(v.toString()));
    }
    return widest;
}

void TDBGrid::fitColumns()
{
    if (!model() || fitting_)
        return;
    fitting_ = true;
    const int columns = model()->columnCount();
    QList<int> widths(columns, 0);
    QList<int> weights(columns, 0);
    int used = 0, totalWeight = 0;
    for (int c = 0; c < columns; ++c) {
        if (!designWidths_.contains(c))
            designWidths_.insert(c, columnWidth(c));
        if (isColumnHidden(c))
            continue;
        widths[c] = minimumColumnWidth(c);
        used += widths[c];
        if (const int chars = fieldWidth(c); chars >= WideFieldWidth) {
            weights[c] = chars;
            totalWeight += chars;
        }
    }
    int free = viewport()->width() - used;
    for (int c = 0; c < columns && free > 0 && totalWeight > 0; ++c) {
        if (weights[c] == 0)
            continue;
        const int share = free * weights[c] / totalWeight;
        widths[c] += share;
        free -= share;
        totalWeight -= weights[c];
    }
    for (int c = 0; c < columns; ++c)
        if (!isColumnHidden(c) && columnWidth(c) != widths[c])
            setColumnWidth(c, widths[c]);
    // The grid is never narrower than its columns: the window grows instead.
    if (designMinimumWidth_ < 0)
        designMinimumWidth_ = minimumWidth();
    const int wanted = std::max(designMinimumWidth_, columnsWidth());
    if (minimumWidth() != wanted)
        setMinimumWidth(wanted);
    fitting_ = false;
    updateGeometry();
}

QList<int> TDBGrid::columnWidths() const
{
    // The widths the screen and the user chose, without the share of a wide window.
    QList<int> widths;
    for (int c = 0; model() && c < model()->columnCount(); ++c)
        widths << designWidths_.value(c, columnWidth(c));
    return widths;
}

void TDBGrid::setColumnWidths(const QList<int> &widths)
{
    for (int c = 0; model() && c < std::min(int(widths.size()), model()->columnCount()); ++c)
        if (widths.at(c) > 0) {
            designWidths_.insert(c, widths.at(c));
            setColumnWidth(c, widths.at(c));
        }
    fitColumns();
}

int TDBGrid::columnsWidth() const
{
    int width = verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
    for (int c = 0; model() && c < model()->columnCount(); ++c)
        if (!isColumnHidden(c))
            width += minimumColumnWidth(c);
    return width + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
}

QSize TDBGrid::sizeHint() const
{
    QSize hint = QTableView::sizeHint();
    if (model())
        hint.setWidth(std::max(hint.width(), columnsWidth()));
    return hint;
}

// A click on the current cell opens its editor once a double click can no
// longer follow. The view's own delayed opening would try whatever cell is
// current by then (a check cell, or none after the rows changed) and warn
// about it; this one opens the clicked cell, if it is still current.
bool TDBGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (trigger != SelectedClicked || !(editTriggers() & SelectedClicked))
        return QTableView::edit(index, trigger, event);
    const QPersistentModelIndex clicked(index);
    QTimer::singleShot(QApplication::doubleClickInterval(), this, [this, clicked] {
        if (clicked.isValid() && clicked == currentIndex() && state() != EditingState)
            edit(clicked, AllEditTriggers, nullptr);
    });
    return true;
}

void TDBGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitColumns();
}

void TDBGrid::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    fitColumns();
}

void TDBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    verticalHeader()->viewport()->update();
    if (current.column() != previous.column() || !previous.isValid())
        if (hasFocus() && !following_)
            emit colEnter();
    if (!following_ && current.isValid() && current.row() != previous.row())
        leaveRow(current.row());
}

// The user moved to another row: the row left is posted (or an untouched new
// row dropped) before the cursor moves, as a data-aware grid does. Saving or
// dropping the row left may move the rows, so the cursor goes to the record
// that was picked rather than to its old row number.
void TDBGrid::leaveRow(int newRow)
{
    Cursor *c = cursor();
    if (!c || c->currentRow() == newRow)
        return;
    const QVariant picked = c->valueAt(newRow, QStringLiteral("ID"));
    guarded([&] {
        if (c->isEditing())
            c->checkBrowseMode();
        if (c->isEditing())
            return;
        int row = newRow;
        for (int r = 0; r < c->rowCount(); ++r)
            if (!picked.isNull() && c->valueAt(r, QStringLiteral("ID")) == picked)
                row = r;
        c->moveTo(qMin(row, c->rowCount() - 1));
    });
    if (c->currentRow() != currentIndex().row()) {
        // The post was refused or the rows moved: show where the cursor stands.
        const int row = c->currentRow();
        QTimer::singleShot(0, this, [this, row] { followCursorRow(row); });
    }
}

void TDBGrid::keyPressEvent(QKeyEvent *event)
{
    Cursor *c = cursor();
    if (event->key() == Qt::Key_Escape && c && c->isEditing() && state() != EditingState) {
        guarded([&] { c->cancel(); });
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TDBGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        emit colEnter();
}

void TDBGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    Cursor *c = cursor();
    // The cell editor taking the focus is no exit from the grid, nor is
    // another window coming to the front (the screen that New opened).
    const bool toEditor = QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget());
    const bool windowChange = event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    if (cancelOnExit_ && !toEditor && !windowChange && c && c->state() == Cursor::State::Insert && !c->isModified())
        guarded([&] { c->cancel(); });
}

DBGridHeader::DBGridHeader(Qt::Orientation orientation, TDBGrid *grid) : QHeaderView(orientation, grid), grid_(grid)
{
    setSectionsClickable(false);
    setHighlightSections(false);
}

void DBGridHeader::paintSection(QPainter *painter, const QRect &rect, int section) const
{
    if (orientation() == Qt::Vertical) {
        painter->fillRect(rect, palette().button());
        const bool marked = grid_->isMarkedRow && grid_->isMarkedRow(section);
        const bool current = grid_->currentIndex().isValid() && grid_->currentIndex().row() == section;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        // The marked row shows in the highlight colour: a dot, or the triangle when current.
        painter->setBrush(marked ? palette().highlight() : palette().windowText());
        if (current) {
            const int h = rect.height() / 3, cx = rect.center().x(), cy = rect.center().y();
            const QPolygon arrow({QPoint(cx - h / 2, cy - h), QPoint(cx + h / 2, cy), QPoint(cx - h / 2, cy + h)});
            painter->drawPolygon(arrow);
        } else if (marked) {
            const int d = std::max(rect.width() / 2, 4);
            painter->drawEllipse(QRect(rect.center().x() - d / 2, rect.center().y() - d / 2, d, d));
        }
        painter->restore();
    } else {
        QHeaderView::paintSection(painter, rect, section);
    }
    grid_->drawFixedFrame(painter, rect);
}

DBGridDelegate::DBGridDelegate(TDBGrid *grid) : QStyledItemDelegate(grid), grid_(grid) {}

QWidget *DBGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        if (const int width = grid_->fieldWidth(index.column()); width > 0)
            line->setMaxLength(width);
    }
    if (editor) {
        TDBGrid *grid = grid_;
        KeyFilter::install(editor, [grid](QChar &key) {
            if (grid->onKeyPress)
                grid->onKeyPress(key);
        });
    }
    return editor;
}
