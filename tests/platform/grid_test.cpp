#include "platform/db/comerror.h"
#include "platform/grid/adodc.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/gridheader.h"
#include "support/scratchdb.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// Counts a signal's emissions and keeps the arguments of the last.
struct Spy {
    int count = 0;
    QList<int> last;
};

// A list table of 5000 rows: the team id first, as every list query has it.
QString listScript() {
    QString script = QStringLiteral(
        "CREATE TABLE opportunities (opp_team_id INTEGER PRIMARY KEY AUTOINCREMENT, "
        "opp_id INTEGER, opp_subject TEXT COLLATE NOCASE, opp_check BOOLEAN NOT NULL DEFAULT 0, "
        "opp_succeed_probability INTEGER, opp_die_date DATETIME, opp_sale CURRENCY);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
        "INSERT INTO opportunities (opp_id, opp_subject, opp_check, opp_succeed_probability, "
        "opp_die_date, opp_sale) SELECT i, 'subject ' || i, i % 2, (i % 11) * 10, "
        "'2007-04-11 10:00:00', i * 1.5 FROM n;");
    return script;
}

const QString kList = QStringLiteral(
    "SELECT opp_team_id, opp_check, opp_subject, opp_succeed_probability, opp_die_date, "
    "opp_sale, opp_id FROM opportunities ");

class GridTest : public ::testing::Test {
protected:
    ScratchDb db{listScript()};
    Adodc adodc;
    DataGrid grid;

    void bind(const QString& sql = kList) {
        adodc.setConnectionString(db.path());
        adodc.setRecordSource(sql);
        adodc.refresh();
    }
    QString cell(int row, int column) const {
        return grid.model()->index(row, column).data().toString();
    }
};

TEST(CellFormatTest, FormatsOfTheListColumns) {
    struct Case {
        Variant value;
        CellFormat format;
        const char* text;
    };
    const Case cases[] = {
        {Variant(true), CellFormat::Check, "√"},     {Variant(false), CellFormat::Check, ""},
        {Variant(-1), CellFormat::Check, "√"},       {Variant(0), CellFormat::Check, ""},
        {Variant(), CellFormat::Check, ""},          {Variant("yes"), CellFormat::Check, ""},
        {Variant(true), CellFormat::Star, "*"},      {Variant(false), CellFormat::Star, ""},
        {Variant(80), CellFormat::Percent, " 80%"},  {Variant(5), CellFormat::Percent, "  5%"},
        {Variant(100), CellFormat::Percent, "100%"}, {Variant(), CellFormat::Percent, ""},
        {Variant(12.5), CellFormat::Text, "12.5"},   {Variant(), CellFormat::Text, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatCell(c.value, c.format), QString::fromUtf8(c.text))
            << c.value.str().toStdString();
}

TEST_F(GridTest, LongListReadsOnlyTheRowsOnScreen) {
    grid.setDataSource(&adodc);
    grid.resize(600, 300);
    bind();
    const auto& rs = adodc.recordset();
    EXPECT_EQ(rs->recordCount(), 5000);
    EXPECT_EQ(grid.model()->rowCount(), 5000);
    grid.grab(); // paints the first screen
    EXPECT_GT(rs->rowsLoaded(), 0u);
    EXPECT_LE(rs->rowsLoaded(), 2u * 128u);
    EXPECT_EQ(cell(0, 2), QStringLiteral("subject 1"));
    EXPECT_EQ(cell(0, 4), QStringLiteral("2007-4-11 10:00:00"));
    EXPECT_EQ(cell(0, 5), QStringLiteral("1.5"));

    // The last row is read when it is asked for, and only its page.
    rs->moveLast();
    EXPECT_EQ(rs->field(QStringLiteral("opp_subject")).str(), QStringLiteral("subject 5000"));
    EXPECT_LE(rs->rowsLoaded(), 4u * 128u);
}

TEST_F(GridTest, GridAndRecordsetShareTheCurrentRow) {
    grid.setDataSource(&adodc);
    Spy moves, rowCol;
    QObject::connect(&adodc, &Adodc::moveComplete, [&] { ++moves.count; });
    QObject::connect(&grid, &DataGrid::rowColChange, [&] { ++rowCol.count; });
    bind();
    EXPECT_EQ(moves.count, 1); // the refresh's move to the first row
    EXPECT_EQ(grid.currentRow(), 0);

    adodc.recordset()->move(41);
    EXPECT_EQ(moves.count, 2);
    EXPECT_EQ(grid.currentRow(), 41);
    EXPECT_GE(rowCol.count, 2);

    grid.setCurrentIndex(grid.model()->index(7, 2)); // as a click does
    EXPECT_EQ(moves.count, 3);
    EXPECT_EQ(adodc.recordset()->absolutePosition(), 8);
    EXPECT_EQ(grid.currentColumn(), 2);

    // A header sort keeps the current record and the grid follows it to its new place.
    adodc.recordset()->setSort(QStringLiteral("opp_id DESC"));
    EXPECT_EQ(adodc.recordset()->field(QStringLiteral("opp_id")).toLong(), 8);
    EXPECT_EQ(grid.currentRow(), 4992);
    EXPECT_EQ(cell(0, 6), QStringLiteral("5000"));

    EXPECT_FALSE(adodc.recordset()->find(QStringLiteral("opp_id = 4000"))); // searches onwards
    EXPECT_EQ(grid.currentRow(), -1);
    adodc.recordset()->moveFirst();
    EXPECT_TRUE(adodc.recordset()->find(QStringLiteral("opp_id = 4000")));
    EXPECT_EQ(grid.currentRow(), 1000);

    adodc.recordset()->setFilter(QStringLiteral("opp_check = 1 AND opp_id < 10"));
    EXPECT_EQ(grid.model()->rowCount(), 5);
    EXPECT_EQ(grid.currentRow(), 0);
}

TEST_F(GridTest, WritesThroughTheListShowAtOnce) {
    grid.setDataSource(&adodc);
    bind();
    auto rs = adodc.recordset();
    ASSERT_TRUE(rs->isWritable());
    rs->move(2);
    EXPECT_EQ(cell(2, 1), QStringLiteral("True"));
    rs->setField(QStringLiteral("opp_check"), false);
    rs->update();
    grid.recordsetModel()->setFormat(1, CellFormat::Check);
    EXPECT_EQ(cell(2, 1), QString());
    auto conn = Connection::open(db.path());
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT opp_check FROM opportunities WHERE opp_id = 3"))
                  .toLong(),
              0);

    // Rows deleted behind the list keep their place and show empty until the next refresh.
    conn->execute(QStringLiteral("DELETE FROM opportunities WHERE opp_id > 4990"));
    rs->moveLast();
    EXPECT_TRUE(rs->field(QStringLiteral("opp_subject")).isNull());
    adodc.refresh();
    EXPECT_EQ(adodc.recordset()->recordCount(), 4990);
}

TEST_F(GridTest, ListsWithoutTheirKeyFirstAreHeldWhole) {
    // A related tab's query starts with the member id; a join may repeat a key.
    for (const QString& sql :
         {QStringLiteral("SELECT opp_id, opp_subject FROM opportunities WHERE opp_id <= 10"),
          QStringLiteral("SELECT o.opp_team_id, o.opp_subject FROM opportunities o JOIN "
                         "opportunities p ON p.opp_id <= 2 WHERE o.opp_id <= 5")}) {
        bind(sql);
        const auto& rs = adodc.recordset();
        EXPECT_GE(rs->recordCount(), 10) << sql.toStdString();
        EXPECT_EQ(rs->rowsLoaded(), size_t(rs->recordCount()));
        rs->moveLast();
        EXPECT_FALSE(rs->field(1).isNull());
    }
}

TEST_F(GridTest, ColumnsReturnToTheirDefaultsAtEveryRefresh) {
    grid.setDataSource(&adodc);
    bind();
    ASSERT_EQ(grid.columnCount(), 7);
    auto id = grid.column(0);
    id.setWidth(0);
    grid.column(1).setCaption(QStringLiteral("√"));
    grid.column(1).setFormat(CellFormat::Check);
    grid.column(3).setFormat(CellFormat::Percent);
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_EQ(grid.column(0).width(), 0);
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("√"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("√"));
    EXPECT_EQ(cell(1, 1), QString());
    EXPECT_EQ(cell(1, 3), QStringLiteral(" 20%"));
    EXPECT_EQ(grid.column(6).dataField(), QStringLiteral("opp_id"));
    EXPECT_THROW(grid.column(7), ComError);

    // Sorting keeps the layout; a refresh brings the defaults back.
    adodc.recordset()->setSort(QStringLiteral("opp_id DESC"));
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_EQ(cell(0, 1), QString());
    adodc.refresh();
    EXPECT_FALSE(grid.isColumnHidden(0));
    EXPECT_EQ(grid.column(0).width(), DataGrid::kDefaultColumnWidth);
    EXPECT_EQ(grid.column(1).caption(), QStringLiteral("opp_check"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("True"));
}

// A list read again and laid out again at once, as list pages do after every query.
TEST_F(GridTest, AColumnLayoutReachesTheHeaderOnceWhereItDiffers) {
    grid.setDataSource(&adodc);
    bind();
    auto layOut = [&](int subjectWidth) {
        grid.column(0).setWidth(0);
        grid.column(1).setCaption(QStringLiteral("√"));
        grid.column(2).setWidth(subjectWidth);
    };
    layOut(240);
    Spy resized;
    QObject::connect(grid.horizontalHeader(), &QHeaderView::sectionResized,
                     [&](int column, int, int width) {
                         ++resized.count;
                         resized.last = {column, width};
                     });

    {
        DataGrid::ColumnLayout layout(grid);
        adodc.refresh();
        // The grid tells the widths set, the defaults of the refresh here, before they show.
        EXPECT_EQ(grid.column(0).width(), DataGrid::kDefaultColumnWidth);
        layOut(240);
    }
    EXPECT_EQ(resized.count, 0); // the same columns: the header is left as it is
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_EQ(grid.columnWidth(2), 240);
    EXPECT_EQ(grid.column(1).caption(), QStringLiteral("√"));
    EXPECT_EQ(grid.currentIndex().row(), 0);

    {
        DataGrid::ColumnLayout layout(grid);
        adodc.refresh();
        layOut(180);
        EXPECT_EQ(resized.count, 0);
    }
    EXPECT_EQ(resized.count, 1);
    EXPECT_EQ(resized.last, (QList<int>{2, 180}));
    EXPECT_TRUE(grid.isColumnHidden(0));

    // Without a layout under way a refresh shows the defaults at once.
    adodc.refresh();
    EXPECT_FALSE(grid.isColumnHidden(0));
    EXPECT_EQ(grid.columnWidth(2), DataGrid::kDefaultColumnWidth);
}

void sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST_F(GridTest, OnlyTheUsersResizesAreReported) {
    grid.setDataSource(&adodc);
    grid.resize(800, 300);
    grid.show();
    Spy resized;
    QObject::connect(&grid, &DataGrid::colResize, [&](int column, int width) {
        ++resized.count;
        resized.last = {column, width};
    });
    QList<int> headClicks;
    QObject::connect(&grid, &DataGrid::headClick, [&](int column) { headClicks << column; });
    bind();
    grid.column(0).setWidth(0);
    grid.column(2).setWidth(60);
    adodc.refresh();
    adodc.recordset()->setSort(QStringLiteral("opp_id"));
    EXPECT_EQ(resized.count, 0);

    // Drag the right edge of column 2 forty pixels to the right.
    QHeaderView* header = grid.horizontalHeader();
    grid.column(2).setWidth(60);
    const int edge = header->sectionViewportPosition(2) + header->sectionSize(2) - 1;
    const int y = header->height() / 2;
    QWidget* vp = header->viewport();
    sendMouse(vp, QEvent::MouseMove, {edge, y}, Qt::NoButton);
    sendMouse(vp, QEvent::MouseButtonPress, {edge, y}, Qt::LeftButton);
    sendMouse(vp, QEvent::MouseMove, {edge + 20, y}, Qt::LeftButton);
    sendMouse(vp, QEvent::MouseMove, {edge + 40, y}, Qt::LeftButton);
    EXPECT_EQ(resized.count, 0); // reported when the drag ends
    sendMouse(vp, QEvent::MouseButtonRelease, {edge + 40, y}, Qt::NoButton);
    ASSERT_EQ(resized.count, 1);
    EXPECT_EQ(resized.last, (QList<int>{2, 100}));
    EXPECT_EQ(grid.column(2).width(), 100);

    // A click inside a header is a header click, not a resize.
    const QPoint middle(header->sectionViewportPosition(4) + header->sectionSize(4) / 2, y);
    sendMouse(vp, QEvent::MouseButtonPress, middle, Qt::LeftButton);
    sendMouse(vp, QEvent::MouseButtonRelease, middle, Qt::NoButton);
    EXPECT_EQ(headClicks, QList<int>{4});
    EXPECT_EQ(resized.count, 1);
}

// A caption wider than its column shows its start and "…", drawn as a column captioned with just
// that would be, and whole in the column's tooltip; a caption with room has no tooltip.
TEST_F(GridTest, ACutCaptionKeepsItsStartAndShowsWholeInItsTooltip) {
    const QString caption = QStringLiteral("客户单位总机电话号码");
    grid.setDataSource(&adodc);
    grid.resize(600, 300);
    grid.show();
    bind();
    QCoreApplication::processEvents();
    grid.column(2).setCaption(caption);
    grid.column(2).setWidth(80);
    grid.column(3).setCaption(QStringLiteral("概率"));
    auto* header = dynamic_cast<GridHeader*>(grid.horizontalHeader());
    ASSERT_NE(header, nullptr);
    ASSERT_GT(header->width(), 500); // a caption has the room of its column, not the header's
    EXPECT_EQ(header->cutCaption(2), caption);
    EXPECT_EQ(header->cutCaption(3), QString());
    grid.column(2).setWidth(header->fontMetrics().horizontalAdvance(caption) + 40);
    EXPECT_EQ(header->cutCaption(2), QString());
    grid.column(2).setWidth(80);

    const QRect section(header->sectionViewportPosition(2), 0, header->sectionSize(2),
                        header->height());
    const QImage shown = header->grab(section).toImage();
    // Of the starts with "…" that fit the column, the one drawn.
    qsizetype kept = 0;
    for (qsizetype k = 1; k < caption.size() && kept == 0; ++k) {
        const QString start = caption.left(k) + u'…';
        if (header->fontMetrics().horizontalAdvance(start) > section.width())
            break;
        grid.column(2).setCaption(start);
        if (header->grab(section).toImage() == shown)
            kept = k;
    }
    EXPECT_GE(kept, 2);
    grid.column(2).setCaption(caption);

    QHelpEvent help(QEvent::ToolTip, section.center(),
                    header->viewport()->mapToGlobal(section.center()));
    QApplication::sendEvent(header->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), caption);
}

TEST_F(GridTest, FailedRefreshAndCloseLeaveNoRecordset) {
    grid.setDataSource(&adodc);
    bind();
    adodc.setRecordSource(QStringLiteral("SELECT nosuch FROM opportunities"));
    EXPECT_THROW(adodc.refresh(), ComError);
    EXPECT_FALSE(adodc.recordset()->isOpen());
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_EQ(grid.columnCount(), 0);
    EXPECT_THROW(adodc.recordset()->recordCount(), ComError);
    EXPECT_THROW(adodc.activeConnection(), ComError);

    bind();
    EXPECT_EQ(grid.model()->rowCount(), 5000);
    adodc.close();
    EXPECT_FALSE(adodc.recordset()->isOpen());
    EXPECT_TRUE(adodc.connectionString().isEmpty());
    EXPECT_TRUE(adodc.recordSource().isEmpty());
    EXPECT_EQ(grid.model()->rowCount(), 0);
    adodc.close(); // a second close does nothing
    EXPECT_FALSE(adodc.recordset()->isOpen());
}

// A list on screen that cannot be read again keeps the rows it showed, at the current row, and
// the record source they were read with; with nothing shown before, nothing stays.
TEST_F(GridTest, AFailedRefreshThatKeepsLeavesTheListShown) {
    grid.setDataSource(&adodc);
    const QString shown = kList + QStringLiteral("WHERE opp_id <= 10");
    bind(shown);
    const auto before = adodc.recordset();
    before->setAbsolutePosition(3);
    adodc.setRecordSource(QStringLiteral("SELECT nosuch FROM opportunities"));
    EXPECT_THROW(adodc.refresh(Adodc::OnFailure::Keep), ComError);
    EXPECT_EQ(adodc.recordset(), before);
    EXPECT_EQ(adodc.recordset()->absolutePosition(), 3);
    EXPECT_EQ(adodc.recordSource(), shown);
    EXPECT_EQ(grid.model()->rowCount(), 10);
    EXPECT_EQ(cell(2, 2), QStringLiteral("subject 3"));

    adodc.close();
    adodc.setConnectionString(db.path());
    adodc.setRecordSource(QStringLiteral("SELECT nosuch FROM opportunities"));
    EXPECT_THROW(adodc.refresh(Adodc::OnFailure::Keep), ComError);
    EXPECT_FALSE(adodc.recordset()->isOpen());
    EXPECT_EQ(grid.model()->rowCount(), 0);
}

} // namespace
