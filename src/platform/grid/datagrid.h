#pragma once

#include "platform/grid/recordsetmodel.h"

#include <QPointer>
#include <QTableView>
#include <set>
#include <vector>

class Adodc;

// A list grid bound to a data control: one column per column of the control's recordset, each
// with a caption, a width in pixels (0 hides it; it keeps its place) and a display format. The
// grid's current row is the recordset's current row both ways: a click or key in the grid moves
// the recordset (raising the control's moveComplete), and a move made by code moves the grid.
// Whenever the control binds a new recordset the columns return to their defaults (the column
// name, kDefaultColumnWidth, plain text), so list code lays the grid out again after a refresh.
//
// The grid raises the events list pages handle: colResize when the user has dragged a column to
// a new width (never for widths set by code), headClick, dblClick, rowColChange (every change of
// the current row or column, by the user or by a move of the recordset), scrolled, keyDown,
// mouseDown and mouseMove; rowsReset whenever its rows may show other records than before (a new
// recordset, or a sort or filter of the rows in place). A scroll that the grid makes itself to
// bring a cell into view (a click on a partly shown cell, a move past the edge) raises
// scrolledTo instead of scrolled.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setDataSource(Adodc* adodc);
    Adodc* dataSource() const { return m_adodc; }
    RecordsetModel* recordsetModel() const { return m_model; }

    static constexpr int kDefaultColumnWidth = 100;

    // A column by position. Positions outside the grid's columns raise error 9.
    class Column {
    public:
        QString caption() const;
        void setCaption(const QString& caption);
        int width() const;
        void setWidth(int pixels);
        CellFormat format() const;
        void setFormat(CellFormat format);
        // The recordset column the grid column shows.
        QString dataField() const;

    private:
        friend class DataGrid;
        Column(DataGrid* grid, int index)
            : m_grid(grid)
            , m_index(index) {}
        // The index, checked again: a refresh may have left the grid with fewer columns.
        int index() const;
        DataGrid* m_grid;
        int m_index;
    };
    Column column(int index);
    int columnCount() const;

    // While one lives, the widths that code sets, and the defaults a new recordset brings, are
    // kept by the grid and reach its header when the last one ends, and only where they differ
    // from what it shows; changed captions reach it as one change. A list read again and laid
    // out again at once shows the same columns, and each width or caption that reached the
    // header on its own laid the header out anew, once for every column. Column::width() and
    // Column::caption() tell what was set at any time.
    class ColumnLayout {
    public:
        explicit ColumnLayout(DataGrid& grid);
        ~ColumnLayout();
        ColumnLayout(const ColumnLayout&) = delete;
        ColumnLayout& operator=(const ColumnLayout&) = delete;

    private:
        DataGrid& m_grid;
        QPointer<RecordsetModel> m_model; // whose caption changes it holds
    };
    // The width that shown columns can take side by side without a horizontal scroll bar, room
    // for a vertical one kept.
    int columnRoom() const;

    // The current row (0-based, in the order shown) and column; -1 when there is none.
    int currentRow() const;
    int currentColumn() const;

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

Q_SIGNALS:
    void colResize(int column, int width);
    void headClick(int column);
    void dblClick();
    void rowColChange();
    void scrolled();
    // The grid scrolled so that the cell at `index` is seen.
    void scrolledTo(const QModelIndex& index);
    void rowsReset();
    // Setting *keyCode to 0 discards the key: the grid does not act on it (it still reaches the
    // grid's window, as a key the grid has no use for).
    void keyDown(int* keyCode);
    void mouseDown();
    void mouseMove();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyWidth(int column);
    void applyAllWidths();
    void followRecordset();
    void userResized(int column, int width);
    bool columnShown(int column) const; // by the width set, also while a layout defers it
    int firstShownColumn() const;

    QPointer<Adodc> m_adodc;
    RecordsetModel* m_model = nullptr;
    std::vector<int> m_widths;
    bool m_settingWidths = false; // widths being set by code, not by the user
    bool m_headerPressed = false; // a mouse gesture on the header is under way
    std::set<int> m_resizedByUser;
    bool m_following = false;   // the grid follows a move of the recordset
    bool m_scrollingTo = false; // the grid brings a cell into view (scrollTo)
    int m_layouts = 0;          // column layouts under way (ColumnLayout)
};
