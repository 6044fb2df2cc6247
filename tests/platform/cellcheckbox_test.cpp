// The check box laid over one cell of a list grid: it stays over the row it was placed on and
// hides whenever that cell may stand elsewhere or show another record.
#include "platform/grid/adodc.h"
#include "platform/grid/cellcheckbox.h"
#include "platform/grid/datagrid.h"
#include "support/scratchdb.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <functional>
#include <gtest/gtest.h>

namespace {

// 200 rows, the team id first and the mark second, as a list query has them.
const QString kScript = QStringLiteral(
    "CREATE TABLE opportunities (opp_team_id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "opp_check BOOLEAN NOT NULL DEFAULT 0, opp_subject TEXT COLLATE NOCASE, opp_id INTEGER);"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
    "INSERT INTO opportunities (opp_subject, opp_id) SELECT 'subject ' || i, i FROM n;");
const QString kList =
    QStringLiteral("SELECT opp_team_id, opp_check, opp_subject, opp_id FROM opportunities ");

class CellCheckBoxTest : public ::testing::Test {
protected:
    CellCheckBoxTest() {
        form.resize(600, 400);
        grid->setGeometry(10, 30, 500, 300);
        grid->setDataSource(&adodc);
        adodc.setConnectionString(db.path());
        adodc.setRecordSource(kList);
        adodc.refresh();
        form.show();
    }

    ScratchDb db{kScript};
    Adodc adodc;
    QWidget form;
    DataGrid* grid = new DataGrid(&form);
    CellCheckBox* box = new CellCheckBox(grid, &form);
};

TEST_F(CellCheckBoxTest, ShownOverItsCellAndKeptThroughMovesAndWrites) {
    box->showOver(3, 1, true);
    ASSERT_FALSE(box->isHidden());
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(box->row(), 3);
    const QRect cell = grid->visualRect(grid->model()->index(3, 1));
    EXPECT_EQ(box->pos(), grid->viewport()->mapTo(&form, cell.topLeft()) + QPoint(3, 2));

    // Another current row and a write of a row leave the cell where it is.
    const auto& rs = adodc.recordset();
    rs->moveFirst();
    rs->setField(QStringLiteral("opp_check"), true);
    rs->update();
    EXPECT_FALSE(box->isHidden());
    EXPECT_EQ(box->row(), 3);

    // A tick acts on the box's row: it becomes the current row.
    ASSERT_TRUE(box->makeRowCurrent());
    EXPECT_EQ(rs->absolutePosition(), 4);
    EXPECT_EQ(rs->field(QStringLiteral("opp_id")).toLong(), 4);

    box->hide();
    EXPECT_EQ(box->row(), -1);
    rs->moveFirst();
    EXPECT_FALSE(box->makeRowCurrent());
    EXPECT_EQ(rs->absolutePosition(), 1);
}

TEST_F(CellCheckBoxTest, HidesWheneverItsCellMayHoldAnotherRecordOrStandElsewhere) {
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"list bound again", [this] { adodc.refresh(); }},
        {"list sorted", [this] { adodc.recordset()->setSort(QStringLiteral("opp_id DESC")); }},
        {"list filtered", [this] { adodc.recordset()->setFilter(QStringLiteral("opp_id > 2")); }},
        {"list released", [this] { adodc.close(); }},
        {"grid scrolled", [this] { grid->verticalScrollBar()->setValue(5); }},
        {"column resized", [this] { grid->setColumnWidth(0, 150); }},
        {"grid moved", [this] { grid->move(40, 30); }},
        {"grid resized", [this] { grid->resize(300, 200); }},
        {"grid hidden", [this] { grid->hide(); }},
        {"form hidden", [this] { form.hide(); }},
    };
    for (const auto& [what, act] : cases) {
        SCOPED_TRACE(what);
        if (!adodc.recordset()->isOpen()) {
            adodc.setConnectionString(db.path());
            adodc.setRecordSource(kList);
        }
        adodc.refresh();
        form.show();
        grid->show();
        grid->setGeometry(10, 30, 500, 300);
        grid->verticalScrollBar()->setValue(0);
        box->showOver(2, 1, false);
        ASSERT_FALSE(box->isHidden());
        act();
        EXPECT_TRUE(box->isHidden());
        EXPECT_EQ(box->row(), -1);
        // Showing the form again does not bring the box back.
        form.show();
        EXPECT_TRUE(box->isHidden());
    }
}

// A click on the mark cell of the partly shown bottom row shows the box at once; the grid scrolls
// the row into view a moment later, and the box moves with its row.
TEST_F(CellCheckBoxTest, MovesWithItsRowScrolledIntoViewByTheClick) {
    // As a list does: the box follows the current cell while it is in the mark column.
    QObject::connect(grid, &DataGrid::rowColChange, box, [this] {
        if (grid->currentColumn() == 1)
            box->showOver(grid->currentRow(), 1, false);
        else
            box->hide();
    });
    // A grid whose bottom row is shown only in part.
    int row = -1;
    QRect cell;
    for (int height = 300; height < 300 + 2 * grid->rowHeight(0) && row < 0; ++height) {
        grid->resize(500, height);
        const int bottom = grid->viewport()->height() - 1;
        const int r = grid->rowAt(bottom);
        cell = grid->visualRect(grid->model()->index(r, 1));
        if (r >= 0 && cell.bottom() > bottom + 3 && cell.top() < bottom - 3)
            row = r;
    }
    ASSERT_GE(row, 0);

    const QPointF at = cell.topLeft() + QPoint(5, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, grid->viewport()->mapToGlobal(at),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &release);
    ASSERT_EQ(grid->currentRow(), row);
    ASSERT_FALSE(box->isHidden());

    // The view's scroll to the clicked cell, made once the press is known to start no double
    // click.
    grid->scrollTo(grid->currentIndex());
    ASSERT_GT(grid->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(box->isHidden());
    EXPECT_EQ(box->row(), row);
    cell = grid->visualRect(grid->model()->index(row, 1));
    EXPECT_TRUE(grid->viewport()->rect().contains(cell));
    EXPECT_EQ(box->pos(), grid->viewport()->mapTo(&form, cell.topLeft()) + QPoint(3, 2));

    // A scroll to another row, or one of the user's, still hides it.
    grid->scrollTo(grid->model()->index(row + 20, 1));
    EXPECT_TRUE(box->isHidden());
    box->showOver(row + 20, 1, false);
    grid->verticalScrollBar()->setValue(0);
    EXPECT_TRUE(box->isHidden());
}

} // namespace
