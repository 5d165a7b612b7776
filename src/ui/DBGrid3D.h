#pragma once
// TDB3DGrid: the data grid with raised three-dimensional cells whose
// boolean fields show as a small check box. A check box is toggled by a
// click on the cell that is already current, or by Enter when the grid does
// not keep its cell editor open, or by Space; a boolean cell never shows a
// text editor.
#include "ui/DBGrid.h"

class TDB3DGrid : public TDBGrid {
    Q_OBJECT
    Q_PROPERTY(bool Grid3D READ Grid3D WRITE SetGrid3D)
    Q_PROPERTY(bool BoolAsCheck READ BoolAsCheck WRITE SetBoolAsCheck)
public:
    explicit TDB3DGrid(QWidget *parent = nullptr);

    bool Grid3D() const { return FGrid3D; }
    void SetGrid3D(bool value);
    bool BoolAsCheck() const { return FBoolAsCheck; }
    // Ignored (forced off) while Grid3D is off.
    void SetBoolAsCheck(bool value);

    // The current cell shows a check box.
    virtual bool IsCheckCell() const;
    bool isCheckIndex(const QModelIndex &index) const;
    bool isBooleanColumn(int column) const;
    // The grid draws its cells itself: 3D on and both kinds of lines on.
    bool drawsOwnCells() const;

    // Draws one data cell: background, check box or text, raised edges.
    void DrawCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    static void drawCheckBox(QPainter *painter, const QRect &cell, bool value, const QPalette &palette,
                             const QFont &font, const QColor &brush);
    static void drawDataEdges(QPainter *painter, const QRect &cell, const QPalette &palette);
    static void drawFixedEdges(QPainter *painter, const QRect &cell, const QPalette &palette);
    void drawFixedFrame(QPainter *painter, const QRect &cell) const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    void toggle(const QModelIndex &index);

    bool FGrid3D = true;
    bool FBoolAsCheck = true;
};
