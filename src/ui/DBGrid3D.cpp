/*
 * Draws the data grid in a raised 3D style: cells on the button-face colour with light and dark
 * edges, and boolean columns as drawn check boxes that a click, Space or Enter toggles instead of
 * opening an editor. The delegate paints cells itself only when drawsOwnCells holds (3D with both
 * column and row lines); otherwise it falls back to the plain grid's painting. A toggle goes
 * through the cursor when the model is a CursorModel, putting the record into edit first, and
 * otherwise sets the model's data directly. FGrid3D and FBoolAsCheck are linked: switching 3D off
 * also switches check boxes off, and check boxes cannot be switched on without 3D.
 */
#include "ui/DBGrid3D.h"

#include "data/CursorModel.h"
#include "ui/FormParts.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
class Grid3DDelegate : public DBGridDelegate {
public:
    explicit Grid3DDelegate(TDB3DGrid *grid) : DBGridDelegate(grid), grid3d_(grid) {}
    // Each paint asks drawsOwnCells again, so changing the grid options takes effect on the next
    // repaint.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!grid3d_->drawsOwnCells()) {
            DBGridDelegate::paint(painter, option, index);
            return;
        }
        grid3d_->DrawCell(painter, option, index);
    }

private:
    TDB3DGrid *grid3d_;
};

} // namespace

TDB3DGrid::TDB3DGrid(QWidget *parent) : TDBGrid(parent)
{
    // The control takes the button-face colour.
    QPalette p = palette();
    // Base takes the button colour, so unselected cells are filled in the button face in DrawCell.
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    setPalette(p);
    setItemDelegate(new Grid3DDelegate(this));
    FGrid3D = true;
    FBoolAsCheck = true;
}

void TDB3DGrid::drawFixedFrame(QPainter *painter, const QRect &cell) const
{
    // Header sections call this after painting, so title and indicator cells get the double raised
    // edge only in 3D.
    if (FGrid3D)
        drawFixedEdges(painter, cell, palette());
}

void TDB3DGrid::SetGrid3D(bool value)
{
    if (value == FGrid3D)
        return;
    // Both flags follow the new value; the headers are repainted too because their frames depend
    // on FGrid3D.
    FGrid3D = value;
    FBoolAsCheck = value;
    viewport()->update();
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
}

void TDB3DGrid::SetBoolAsCheck(bool value)
{
    // Without 3D the check boxes are always off.
    if (!FGrid3D)
        value = false;
    if (value == FBoolAsCheck)
        return;
    FBoolAsCheck = value;
    viewport()->update();
}

bool TDB3DGrid::drawsOwnCells() const { return FGrid3D && colLines() && rowLines(); }

bool TDB3DGrid::isBooleanColumn(int column) const
{
    if (!model() || column < 0 || column >= model()->columnCount())
        return false;
    if (CursorModel *m = cursorModel())
        return m->isBooleanColumn(column);
    // Any other model: a column whose values are booleans.
    for (int row = 0; row < model()->rowCount(); ++row) {
        const QVariant v = model()->index(row, column).data(Qt::EditRole);
        if (v.isValid())
            return v.typeId() == QMetaType::Bool;
    }
    return false;
}

bool TDB3DGrid::isCheckIndex(const QModelIndex &index) const
{
    // Check cells exist only where the grid draws its own cells; otherwise a boolean column edits
    // as any other column.
    return index.isValid() && drawsOwnCells() && FBoolAsCheck && isBooleanColumn(index.column());
}

bool TDB3DGrid::IsCheckCell() const { return isCheckIndex(currentIndex()); }

bool TDB3DGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Refusing the edit keeps the editor from opening on a check cell, including the delayed
    // opening after a click, since the value is toggled by mouse or keys instead.
    if (isCheckIndex(index))
        return false;
    return TDBGrid::edit(index, trigger, event);
}

void TDB3DGrid::toggle(const QModelIndex &index)
{
    // A read-only grid or column shows its check boxes and keeps them.
    if (!index.isValid() || !model() || isReadOnly() || !(index.flags() & Qt::ItemIsEditable))
        return;
    if (Cursor *c = cursor()) {
        // The cursor does not stand on the pressed row when moving there was refused, and the
        // toggle is then skipped.
        if (c->currentRow() != index.row())
            return; // the cursor refused to move here
        const QString field = fieldOf(index.column());
        guarded([c, &field] {
            // A record in Browse is put into edit first; when that is refused the cursor is not
            // editing and the value stays as it was.
            if (c->state() == Cursor::State::Browse)
                c->edit();
            if (c->isEditing())
                c->setValue(field, !c->boolean(field));
        });
    } else {
        const QVariant v = index.data(Qt::EditRole);
        // Without a cursor the value read is flipped directly; an invalid value reads as false and
        // becomes true.
        model()->setData(index, !v.toBool(), Qt::EditRole);
    }
    // Only the toggled cell is repainted.
    viewport()->update(visualRect(index));
}

void TDB3DGrid::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex before = currentIndex();
    TDBGrid::mousePressEvent(event);
    const QModelIndex pressed = indexAt(event->position().toPoint());
    // The cell must have been current before the press and still be current after it, so a first
    // click only makes a check cell current and a second click toggles it.
    if (event->button() == Qt::LeftButton && IsCheckCell() && model() && pressed.isValid() && pressed == before
        && pressed == currentIndex())
        toggle(pressed);
}

void TDB3DGrid::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Space toggles a check cell as it does a check box.
    const bool space = event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier;
    // Enter toggles only while the editor is not always shown; Space toggles only without
    // modifiers, and all other keys go to the plain grid.
    if (((enter && !alwaysShowEditor()) || space) && IsCheckCell() && model()) {
        toggle(currentIndex());
        event->accept();
        return;
    }
    TDBGrid::keyPressEvent(event);
}

void TDB3DGrid::DrawCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect rect = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    // A selected cell is filled with the highlight colour, any other cell with the grid's Base,
    // which is the button face.
    const QColor brush = selected ? option.palette.color(QPalette::Highlight) : palette().color(QPalette::Base);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(rect, brush);
    if (FBoolAsCheck && isBooleanColumn(index.column())) {
        drawCheckBox(painter, rect, index.data(Qt::EditRole).toBool(), option.palette, option.font, brush);
    } else {
        const QFontMetrics fm(option.font);
        // A text longer than its cell ends in an ellipsis.
        const QString text = fm.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, rect.width() - 5);
        const QVariant align = index.data(Qt::TextAlignmentRole);
        // Without an alignment from the model the text is left-aligned.
        const Qt::Alignment a = align.isValid() ? Qt::Alignment(align.toInt()) : Qt::AlignLeft;
        const int w = fm.horizontalAdvance(text);
        int x = rect.left() + 2;
        // For example, with a cell from 0 to 79 and text 30 px wide, x = 79 + 1 - 30 - 3 = 47, so
        // the text ends 3 px before the right edge.
        if (a & Qt::AlignRight)
            x = rect.right() + 1 - w - 3;
        else if (a & Qt::AlignHCenter)
            x = rect.left() + rect.width() / 2 - w / 2;
        painter->setClipRect(rect);
        painter->setFont(option.font);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // The baseline sits 2 px below the cell top plus the font's ascent.
        painter->drawText(QPoint(x, rect.top() + 2 + fm.ascent()), text);
    }
    painter->restore();
    // The edges are drawn after the fill and the text, so they are not covered.
    drawDataEdges(painter, rect, option.palette);
}

void TDB3DGrid::drawCheckBox(QPainter *painter, const QRect &cell, bool value, const QPalette &palette,
                             const QFont &font, const QColor &brush)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(cell, brush);
    const QRect r = cell.translated(0, 1);
    // The box side is the font height minus 3, centred in the cell moved down 1 px; for example, a
    // 16 px font gives a 13 px box, and a cell from 0 to 79 puts its left at (0 + 79 + 1 - 13) / 2
    // = 33.
    const int a = QFontMetrics(font).height() - 3;
    const int top = (r.top() + r.bottom() + 1 - a) / 2;
    const int left = (r.left() + r.right() + 1 - a) / 2;
    const QRect box(left, top, a, a);
    // Sunken frame, a black frame inside it, the window colour within.
    painter->setPen(palette.color(QPalette::Dark));
    painter->drawLine(box.topLeft(), box.topRight());
    painter->drawLine(box.topLeft(), box.bottomLeft());
    painter->setPen(palette.color(QPalette::Light));
    painter->drawLine(box.bottomLeft(), box.bottomRight());
    painter->drawLine(box.topRight(), box.bottomRight());
    const QRect black = box.adjusted(1, 1, -1, -1);
    painter->setPen(Qt::black);
    painter->setBrush(Qt::NoBrush);
    // An unantialiased 1 px outline reaches one pixel beyond its rectangle's right and bottom, so
    // the rectangle is shrunk by one to keep the outline on black's own pixels.
    painter->drawRect(black.adjusted(0, 0, -1, -1));
    const QRect inner = black.adjusted(1, 1, -1, -1);
    // The window colour of the system, not the grid's own button-face base.
    painter->fillRect(inner, QGuiApplication::palette().color(QPalette::Base));
    if (value) {
        // A cross of two three-pixel-wide diagonals.
        const int L = inner.left(), T = inner.top(), R = inner.right() + 1, B = inner.bottom() + 1;
        painter->setPen(QPen(Qt::black, 1));
        painter->drawLine(L + 1, T + 2, R - 2, B - 1);
        painter->drawLine(L + 1, T + 1, R - 1, B - 1);
        painter->drawLine(L + 2, T + 1, R - 1, B - 2);
        painter->drawLine(L + 1, B - 3, R - 2, T);
        painter->drawLine(L + 1, B - 2, R - 1, T);
        painter->drawLine(L + 2, B - 2, R - 1, T + 1);
    }
    painter->restore();
}

void TDB3DGrid::drawDataEdges(QPainter *painter, const QRect &cell, const QPalette &palette)
{
    const int l = cell.left(), t = cell.top(), r = cell.right(), b = cell.bottom();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(palette.color(QPalette::Light));
    // Light left and top with dark bottom and right make a single raised edge; the light left line
    // stops at b - 1 and the dark right line at t + 1, so each colour owns its own corners.
    painter->drawLine(l, b - 1, l, t);
    painter->drawLine(l, t, r, t);
    painter->setPen(palette.color(QPalette::Dark));
    painter->drawLine(l, b, r, b);
    painter->drawLine(r, b, r, t + 1);
    painter->restore();
}

void TDB3DGrid::drawFixedEdges(QPainter *painter, const QRect &cell, const QPalette &palette)
{
    const int l = cell.left(), t = cell.top(), r = cell.right(), b = cell.bottom();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // Two nested rings, outer at i = 0 and inner at i = 1, give fixed cells a raised edge two
    // pixels deep.
    for (int i = 0; i < 2; ++i) {
        painter->setPen(palette.color(QPalette::Light));
        painter->drawLine(l + i, b - i, l + i, t + i);
        painter->drawLine(l + i, t + i, r - i, t + i);
        painter->setPen(palette.color(QPalette::Dark));
        painter->drawLine(l + i, b - i, r - i, b - i);
        painter->drawLine(r - i, b - i, r - i, t + i);
    }
    painter->restore();
}
