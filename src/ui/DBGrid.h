#pragma once
// The data grid: a table view over a data source. Over a CursorModel it is
// bound to the cursor like a data-aware grid: it follows the cursor's current
// record, moves the cursor when the user picks another row (posting a pending
// edit of the row left first), cancels the pending edit on Escape, limits the
// cell editor to the field's width, and passes every typed character through
// the grid's key-press handler. Over any other model it is a plain view.
#include <QHash>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

class Cursor;
class CursorModel;

class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    CursorModel *cursorModel() const;
    Cursor *cursor() const;

    // Grid options.
    bool colLines() const { return colLines_; }
    bool rowLines() const { return rowLines_; }
    void setColLines(bool on);
    void setRowLines(bool on);
    // The cell editor opens as soon as a cell becomes current (and on typing).
    bool alwaysShowEditor() const { return alwaysShowEditor_; }
    void setAlwaysShowEditor(bool on);
    // Leaving the grid drops a new row the user has not touched.
    bool cancelOnExit() const { return cancelOnExit_; }
    void setCancelOnExit(bool on) { cancelOnExit_ = on; }
    // A cell editor is open.
    bool isEditorShown() const { return state() == EditingState; }
    // A grid that shows and never edits.
    void setReadOnly(bool on);
    bool isReadOnly() const { return readOnly_; }

    // The field shown in a column, empty when the column shows none.
    QString fieldOf(int column) const;
    // The field's declared width (Text fields), 0 when it has none.
    int fieldWidth(int column) const;

    // A row the indicator column marks with a dot (the default club); none
    // while unset.
    std::function<bool(int row)> isMarkedRow;

    // Called with every character typed into the grid or its cell editor.
    std::function<void(QChar &key)> onKeyPress;

    // Column widths: the width a screen gives a column is its minimum, widened
    // to its whole title and, for a text field of up to 22 characters (ring
    // numbers, licences), to the field's full width, and for a number column
    // to its widest value. Room left over when the grid is wider goes to the
    // wide text columns (names, addresses, rings).
    int minimumColumnWidth(int column) const;
    int widestNumber(int column) const;
    void fitColumns();
    QSize sizeHint() const override;

    // The columns' chosen widths (the screen's, or one the user dragged a
    // column to), and widths to take as chosen (those a screen remembered
    // from the last run); a wider window adds room beyond them.
    QList<int> columnWidths() const;
    void setColumnWidths(const QList<int> &widths);

    // Frame drawn around a title or indicator cell; none on the plain grid.
    virtual void drawFixedFrame(QPainter *painter, const QRect &cell) const;

signals:
    // Focus entered a column: the grid received the focus or the current column changed.
    void colEnter();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // The grid's record row of the cursor's current record (-1: none).
    void followCursorRow(int row);

private:
    void leaveRow(int newRow);
    void applyGridLines();
    void applyEditTriggers();

    bool colLines_ = true, rowLines_ = true;
    bool alwaysShowEditor_ = false;
    bool readOnly_ = false;
    bool cancelOnExit_ = true;
    bool following_ = false;
    bool fitting_ = false;
    bool refitPending_ = false;
    QMetaObject::Connection follow_;
    QList<QMetaObject::Connection> fit_;
    QHash<int, int> designWidths_; // the widths the screen gave, by column
    int designMinimumWidth_ = -1;  // the grid's own minimum width as the screen set it
    int columnsWidth() const;      // every shown column at its minimum, with the grid's edges
};

// The title row (clicking a title does nothing) and the indicator column,
// which marks the current record with a triangle instead of numbering rows.
class DBGridHeader : public QHeaderView {
public:
    DBGridHeader(Qt::Orientation orientation, TDBGrid *grid);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int section) const override;

private:
    TDBGrid *grid_;
};

// The cell editor of the data grid: a line edit limited to the field's width
// whose typed characters pass the grid's key-press handler.
class DBGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DBGridDelegate(TDBGrid *grid);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

protected:
    TDBGrid *grid() const { return grid_; }

private:
    TDBGrid *grid_;
};
