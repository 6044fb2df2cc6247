#pragma once

#include <QCheckBox>
#include <QPointer>

class DataGrid;

// A check box laid over one cell of a list grid, such as a row's mark. It belongs to that cell of
// the list it was placed on, and hides as soon as the cell may stand elsewhere or show another
// record: when the grid's rows are reset (a new recordset, a sort, a filter), when the grid
// scrolls or its columns are resized, when the grid is moved, resized or hidden (its form hidden
// included), and when the box loses the focus. Only when the grid scrolls to bring the box's own
// row into view (a click on a partly shown row) does the box move with its cell. It remembers its
// row, so that a tick acts on the row it is drawn on even where the list's current row has moved on
// without it.
class CellCheckBox : public QCheckBox {
    Q_OBJECT
public:
    // `parent` holds the grid, at any depth; the box is placed in its coordinates.
    CellCheckBox(DataGrid* grid, QWidget* parent);

    // Shows the box over cell (`row`, `column`) of the grid (0-based, in the order shown), 3
    // pixels in from the cell's left and 2 down from its top, ticked or not.
    void showOver(int row, int column, bool ticked);
    // The row the box is drawn on; -1 while it is hidden.
    int row() const { return m_row; }
    // Makes the box's row the current row of the grid's recordset, moving the recordset when
    // another row is current. False, and nothing moves, while the box is hidden. Throws ComError.
    bool makeRowCurrent();

    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void place();
    QPointer<DataGrid> m_grid;
    int m_row = -1;
    int m_column = -1;
};
