/*
 * Keeps a check box on one cell of a grid by listening to that grid: signals for resets, scrolls
 * and column resizes, an event filter for moves, resizes and hiding. These hide the box, except a
 * scroll to its own row, which places it again. Hiding goes through setVisible, which drops the
 * remembered row and so turns place() and makeRowCurrent() into no-ops.
 */
#include "platform/grid/cellcheckbox.h"

#include "platform/db/recordset.h"
#include "platform/grid/adodc.h"
#include "platform/grid/datagrid.h"

#include <QEvent>
#include <QHeaderView>

CellCheckBox::CellCheckBox(DataGrid* grid, QWidget* parent)
    : QCheckBox(parent)
    , m_grid(grid) {
    grid->installEventFilter(this);
    connect(grid, &DataGrid::rowsReset, this, [this] { hide(); });
    connect(grid, &DataGrid::scrolled, this, [this] { hide(); });
    connect(grid, &DataGrid::scrolledTo, this, [this](const QModelIndex& index) {
        if (index.row() == m_row)
            place();
        else
            hide();
    });
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { hide(); });
}

void CellCheckBox::showOver(int row, int column, bool ticked) {
    if (!m_grid || !m_grid->model())
        return;
    m_column = column;
    m_row = row;
    // Needs m_row set first, as place() does nothing for a negative row.
    place();
    setChecked(ticked);
    show();
    raise();
}

void CellCheckBox::place() {
    if (m_row < 0 || !m_grid || !m_grid->model())
        return;
    const QRect cell = m_grid->visualRect(m_grid->model()->index(m_row, m_column));
    // The cell's rectangle is in viewport coordinates but move() takes those of the box's parent,
    // which mapTo requires to be an ancestor of the viewport.
    const QPoint at = m_grid->viewport()->mapTo(parentWidget(), cell.topLeft());
    move(at.x() + 3, at.y() + 2);
}

bool CellCheckBox::makeRowCurrent() {
    if (m_row < 0 || !m_grid || !m_grid->dataSource())
        return false;
    const auto& rs = m_grid->dataSource()->recordset();
    // Positions count from 1 and rows from 0: a box on row 4 asks for position 5.
    if (rs->absolutePosition() != m_row + 1)
        rs->setAbsolutePosition(m_row + 1);
    return true;
}

void CellCheckBox::setVisible(bool visible) {
    if (!visible)
        m_row = -1;
    QCheckBox::setVisible(visible);
}

bool CellCheckBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            hide();
            break;
        case QEvent::Hide:
            // A window minimized hides the grid only for a while; the cells stay where they are.
            if (!event->spontaneous())
                hide();
            break;
        default:
            break;
        }
    }
    return QCheckBox::eventFilter(watched, event);
}

void CellCheckBox::focusOutEvent(QFocusEvent* event) {
    QCheckBox::focusOutEvent(event);
    hide();
}
