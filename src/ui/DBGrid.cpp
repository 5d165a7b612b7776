#include "ui/DBGrid.h"

#include "data/CursorModel.h"
#include "ui/FormParts.h"
#include "ui/KeyFilter.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QLineEdit>
#include <QTimer>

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
    QTableView::setModel(m);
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
    // The cell editor taking the focus is no exit from the grid.
    const bool toEditor = QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget());
    if (cancelOnExit_ && !toEditor && c && c->state() == Cursor::State::Insert && !c->isModified())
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
        if (grid_->currentIndex().isValid() && grid_->currentIndex().row() == section) {
            const int h = rect.height() / 3, cx = rect.center().x(), cy = rect.center().y();
            const QPolygon arrow({QPoint(cx - h / 2, cy - h), QPoint(cx + h / 2, cy), QPoint(cx - h / 2, cy + h)});
            painter->save();
            painter->setBrush(palette().windowText());
            painter->setPen(Qt::NoPen);
            painter->drawPolygon(arrow);
            painter->restore();
        }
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
