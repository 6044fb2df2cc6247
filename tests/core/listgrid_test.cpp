#include "core/dialogparts.h"
#include "core/fsettings.h"
#include "core/global.h"
#include "core/listgrid.h"
#include "platform/db/connection.h"
#include "platform/grid/adodc.h"
#include "platform/grid/datagrid.h"
#include "support/fakes.h"
#include "support/fontsubstitutes.h"

#include <QRegularExpression>
#include <QStyle>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Six schedule items of two members; the subjects starting with "a" make a list of three.
const char* kTasks = R"(
INSERT INTO tasks (tas_e_email, tas_id, tas_e_name, tas_subject, tas_closed, tas_check) VALUES
 ('a@x', 1, '甲', 'alpha', 1, 0), ('a@x', 2, '甲', 'apple', 0, 0), ('b@x', 1, '乙', 'avocado', 1, 0),
 ('b@x', 2, '乙', 'banana', 0, 0), ('a@x', 3, '甲', 'cherry', 0, 0), ('b@x', 3, '乙', 'date', 1, 0);
INSERT INTO accounts (acc_e_email, acc_id, acc_name) VALUES ('a@x', 1, 'Acme'), ('a@x', 2, 'Bolt');
INSERT INTO contacts (con_e_email, con_id, con_lastname) VALUES
 ('a@x', 1, '张'), ('a@x', 2, '王'), ('a@x', 3, '李');
INSERT INTO accounts_contacts (e_email, acc_id1, con_id1) VALUES ('a@x', 1, 1), ('a@x', 2, 2);
INSERT INTO opportunities (opp_e_email, opp_id, opp_subject, opp_succeed_probability,
                           opp_private) VALUES ('a@x', 1, 'deal', 80, 1), ('a@x', 2, 'deal 2', 5, 0);
)";

class ListGridTest : public ::testing::Test {
protected:
    ListGridTest() {
        conn->execute(QStringLiteral("BEGIN"));
        for (const QString& statement : QString::fromUtf8(kTasks).split(u';', Qt::SkipEmptyParts))
            if (!statement.trimmed().isEmpty())
                conn->execute(statement);
        conn->execute(QStringLiteral("COMMIT"));
        InitColObj();
        grid.setDataSource(&adodc);
        grid.resize(800, 300);
    }

    // Binds the list of a kind the way the list pages do.
    void bind(int kind, const QString& source, const QString& condition = {}) {
        adodc.setConnectionString(g_ConnString);
        adodc.setRecordSource(QStringLiteral("SELECT ") + FieldsOfKind(kind)->SelectFields +
                              QStringLiteral("FROM ") + source + u' ' + condition);
        adodc.refresh();
        UnCheckAll(adodc, Kind(kind));
        SetDBgrid(grid, Kind(kind));
    }
    QStringList where(const QString& sql) {
        QStringList out;
        auto rs = conn->query(sql);
        for (; !rs->eof(); rs->moveNext())
            out << rs->field(0).str();
        return out;
    }
    QStringList marked() {
        return where(QStringLiteral("SELECT tas_subject FROM tasks WHERE tas_check <> 0 "
                                    "ORDER BY tas_subject"));
    }
    QStringList starred() {
        return where(QStringLiteral("SELECT tas_subject FROM tasks WHERE tas_my_check <> 0 "
                                    "ORDER BY tas_subject"));
    }
    QStringList reportTags() const { return dialogs.reportTags(); }
    QString cell(int row, int column) const {
        return grid.model()->index(row, column).data().toString();
    }

    TeamDbFixture team;
    FakeDialogs dialogs;
    std::shared_ptr<Connection> conn = Connection::open(g_ConnString);
    Adodc adodc;
    DataGrid grid;
};

TEST_F(ListGridTest, MarksActOnTheRowsOfTheListOnScreen) {
    bind(4, QStringLiteral("tasks"), QStringLiteral(" WHERE tas_subject LIKE 'a%'"));
    CheckRecordSet(adodc, Kind(4), 0);
    EXPECT_EQ(marked(), (QStringList{"alpha", "apple", "avocado"}));
    CheckRecordSet(adodc, Kind(4), 2);
    EXPECT_EQ(marked(), QStringList());
    CheckRecordSet(adodc, Kind(4), 2);
    EXPECT_EQ(marked(), (QStringList{"alpha", "apple", "avocado"}));

    // Inverting twice restores a partial marking; unmarking clears the list's rows only.
    conn->execute(QStringLiteral("UPDATE tasks SET tas_check = 0 WHERE tas_subject = 'apple'"));
    conn->execute(QStringLiteral("UPDATE tasks SET tas_check = 1 WHERE tas_subject = 'date'"));
    CheckRecordSet(adodc, Kind(4), 2);
    EXPECT_EQ(marked(), (QStringList{"apple", "date"}));
    CheckRecordSet(adodc, Kind(4), 2);
    EXPECT_EQ(marked(), (QStringList{"alpha", "avocado", "date"}));
    CheckRecordSet(adodc, Kind(4), 1);
    EXPECT_EQ(marked(), (QStringList{"date"}));

    // Only the rows the list lets through its filter are on screen.
    adodc.recordset()->setFilter(QStringLiteral("tas_closed = 1"));
    CheckRecordSet(adodc, Kind(4), 0);
    EXPECT_EQ(marked(), (QStringList{"alpha", "avocado", "date"}));

    // The refreshed list shows the marks; clearing all marks reaches rows not listed too.
    adodc.refresh();
    SetDBgrid(grid, Kind(4));
    EXPECT_EQ(cell(0, 1), QStringLiteral("√"));
    EXPECT_EQ(cell(1, 1), QString());
    UnCheckAll(adodc, Kind(4));
    EXPECT_EQ(marked(), QStringList());
    SetDBgrid(grid, Kind(4));
    EXPECT_EQ(cell(0, 1), QString());
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

// A table found without marks is not read again while nothing is committed: a mark committed
// afterwards, by another program or through the list's own connection, is cleared by the next
// list, and so is one written in a transaction not yet committed.
TEST_F(ListGridTest, MarksWrittenAfterAListFoundNoneAreClearedByTheNext) {
    const auto list = Connection::open(g_ConnString);
    ClearMarks(*list, Kind(4));
    ClearMarks(*list, Kind(4));

    sqlite3* other = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(g_ConnString.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "UPDATE tasks SET tas_check = 1 WHERE tas_subject = 'date'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(marked(), QStringList{"date"});
    ClearMarks(*list, Kind(4));
    EXPECT_EQ(marked(), QStringList());

    ClearMarks(*list, Kind(4));
    list->execute(QStringLiteral("UPDATE tasks SET tas_check = 1 WHERE tas_subject = 'alpha'"));
    ClearMarks(*list, Kind(4));
    EXPECT_EQ(marked(), QStringList());

    ClearMarks(*list, Kind(4));
    Transaction writing(*list);
    list->execute(QStringLiteral("UPDATE tasks SET tas_check = 1 WHERE tas_subject = 'apple'"));
    ClearMarks(*list, Kind(4));
    writing.commit();
    EXPECT_EQ(marked(), QStringList());
}

TEST_F(ListGridTest, EmptyListMarksNothing) {
    bind(4, QStringLiteral("tasks"), QStringLiteral(" WHERE tas_id = -1"));
    conn->execute(QStringLiteral("UPDATE tasks SET tas_check = 1 WHERE tas_subject = 'date'"));
    for (int mode = 0; mode < 3; ++mode)
        CheckRecordSet(adodc, Kind(4), mode);
    StarRecordSet(adodc, Kind(4), true);
    EXPECT_EQ(marked(), (QStringList{"date"}));
    EXPECT_EQ(starred(), QStringList());
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

TEST_F(ListGridTest, ContactListMarksThroughItsSavedQuery) {
    // The condition names a column of the contact's account, which the contacts table lacks.
    bind(3, QStringLiteral("que_contacts_accounts"), QStringLiteral(" WHERE acc_name = 'Acme'"));
    ASSERT_EQ(adodc.recordset()->recordCount(), 1);
    CheckRecordSet(adodc, Kind(3), 0);
    StarRecordSet(adodc, Kind(3), true);
    EXPECT_EQ(where(QStringLiteral("SELECT con_lastname FROM contacts WHERE con_check <> 0 AND "
                                   "con_my_check <> 0")),
              QStringList{"张"});
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

TEST_F(ListGridTest, StarsGoToTheMarkedRowsOfTheList) {
    bind(4, QStringLiteral("tasks"), QStringLiteral(" WHERE tas_subject LIKE 'a%'"));
    StarRecordSet(adodc, Kind(4), true); // nothing marked yet
    EXPECT_EQ(starred(), QStringList());

    // Two listed rows and one row of another list are marked.
    conn->execute(QStringLiteral(
        "UPDATE tasks SET tas_check = 1 WHERE tas_subject IN ('alpha', 'avocado', 'date')"));
    StarRecordSet(adodc, Kind(4), true);
    EXPECT_EQ(starred(), (QStringList{"alpha", "avocado"}));
    EXPECT_EQ(marked(), (QStringList{"alpha", "avocado", "date"}));
    conn->execute(QStringLiteral("UPDATE tasks SET tas_check = 0 WHERE tas_subject = 'alpha'"));
    StarRecordSet(adodc, Kind(4), false);
    EXPECT_EQ(starred(), (QStringList{"alpha"}));
}

TEST_F(ListGridTest, OperationsOnAListThatFailedReportTheirTags) {
    adodc.setConnectionString(g_ConnString);
    adodc.setRecordSource(QStringLiteral("SELECT nosuch FROM tasks"));
    EXPECT_THROW(adodc.refresh(), ComError);
    CheckRecordSet(adodc, Kind(4), 0);
    StarRecordSet(adodc, Kind(4), true);
    UnCheckAll(adodc, Kind(4));
    SetDBgrid(grid, Kind(4)); // a grid without columns
    EXPECT_EQ(reportTags(), (QStringList{"Err_CheckRecordSet", "Err_StarRecordSet",
                                         "Err_UnCheckAll", "Err_SetDBgrid"}));

    // A list without the kind's team id cannot say which rows it shows.
    adodc.setRecordSource(QStringLiteral("SELECT tas_id, tas_subject FROM tasks"));
    adodc.refresh();
    CheckRecordSet(adodc, Kind(4), 0);
    EXPECT_EQ(reportTags().value(4), QStringLiteral("Err_CheckRecordSet"));
    EXPECT_EQ(marked(), QStringList());
}

TEST_F(ListGridTest, GridLayoutFollowsTheColumnSettings) {
    conn->execute(QStringLiteral("UPDATE tasks SET tas_my_check = 1 WHERE tas_subject = 'alpha'"));
    bind(4, QStringLiteral("tasks"), QStringLiteral(" ORDER BY tas_subject"));
    EXPECT_EQ(grid.column(0).width(), 0);
    EXPECT_EQ(grid.column(1).caption(), QStringLiteral("√"));
    EXPECT_EQ(grid.column(1).width(), 20);
    EXPECT_EQ(grid.column(2).caption(), QStringLiteral("*"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("*"));
    EXPECT_EQ(cell(1, 2), QString());
    EXPECT_EQ(grid.column(3).caption(), QStringLiteral("员工姓名"));
    // Room for a member's name with the title that members often add to it.
    EXPECT_GT(grid.column(3).width(),
              grid.fontMetrics().horizontalAdvance(QStringLiteral("张伟（销售经理）")) + 6);

    // Column 3 + i shows the i-th setting; hidden ones keep their place and their caption.
    const FSettings& fields = g_TaskFields;
    for (int i = 1; i <= fields.Count(); ++i) {
        const FSetting& s = fields.Item(i);
        auto col = grid.column(3 + i);
        EXPECT_EQ(col.dataField(), s.FieldName);
        EXPECT_EQ(col.width(), s.Visible ? s.FieldWidth : 0) << s.FieldName.toStdString();
        EXPECT_EQ(col.caption(), s.Visible ? s.Description : s.FieldName);
        EXPECT_EQ(grid.isColumnHidden(3 + i), !s.Visible);
    }
    const int closed = 3 + fields.Item(QString::number(8)).Index;
    ASSERT_EQ(grid.column(closed).dataField(), QStringLiteral("tas_closed"));
    EXPECT_EQ(cell(0, closed), QStringLiteral("√")); // alpha is closed
    EXPECT_EQ(cell(1, closed), QString());

    // The probability of an opportunity shows as "@@@%".
    bind(1, QStringLiteral("opportunities"), QStringLiteral(" ORDER BY opp_id"));
    int probability = -1;
    for (int c = 0; c < grid.columnCount(); ++c)
        if (grid.column(c).dataField() == QLatin1String("opp_succeed_probability"))
            probability = c;
    ASSERT_GE(probability, 0);
    EXPECT_EQ(cell(0, probability), QStringLiteral(" 80%"));
    EXPECT_EQ(cell(1, probability), QStringLiteral("  5%"));

    // Any other kind changes nothing.
    grid.column(4).setWidth(33);
    SetDBgrid(grid, Kind(9));
    EXPECT_EQ(grid.column(4).width(), 33);
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

// The supplied widths of the date and time columns hold a whole date (two-digit month and day)
// and a whole time of day in the program's font, not a text cut off with an ellipsis.
TEST_F(ListGridTest, DateAndTimeColumnsHoldAWholeValue) {
    const FontSubstitutes substitutes;
    grid.setFont(pageFont());
    const int margins = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    struct Case {
        int kind;
        const char* source;
        const char* field;
        const char* widest;
    };
    const Case cases[] = {
        {4, "tasks", "tas_time", "23:58:58"},
        {4, "tasks", "tas_date", "2028-12-28"},
        {1, "opportunities", "opp_die_date", "2028-12-28"},
        {3, "que_contacts_accounts", "con_recent_contact_date", "2028-12-28"},
        {5, "documents", "doc_create_date", "2028-12-28"},
    };
    for (const Case& c : cases) {
        bind(c.kind, QLatin1String(c.source));
        int column = -1;
        for (int i = 0; i < grid.columnCount(); ++i)
            if (grid.column(i).dataField() == QLatin1String(c.field))
                column = i;
        ASSERT_GE(column, 0) << c.field;
        EXPECT_GE(grid.column(column).width(),
                  grid.fontMetrics().horizontalAdvance(QLatin1String(c.widest)) + margins)
            << c.field;
    }
}

TEST_F(ListGridTest, ResizedColumnWidthIsStoredAndUsedNextTime) {
    bind(1, QStringLiteral("opportunities"));
    StoreGridWidths(grid, Kind(1));
    Q_EMIT grid.colResize(4, 222); // the user dragged column 4 (opp_subject)
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT fie_width FROM fields WHERE fie_type = 1 AND "
                                          "fie_name = 'opp_subject'"))
                  .toLong(),
              222);
    EXPECT_EQ(g_OppFields.Item(1).FieldWidth, 222);
    adodc.refresh();
    SetDBgrid(grid, Kind(1));
    EXPECT_EQ(grid.column(4).width(), 222);

    // A fixed column has no settings row: nothing is stored, the settings are reloaded.
    g_OppFields.Item(1).FieldWidth = 1;
    EditGridWidth(Kind(1), QStringLiteral("opp_check"), 50);
    EXPECT_EQ(g_OppFields.Item(1).FieldWidth, 222);
    // Another kind stores nothing that exists and reloads nothing.
    g_OppFields.Item(1).FieldWidth = 1;
    EditGridWidth(Kind(9), QStringLiteral("opp_subject"), 50);
    EXPECT_EQ(g_OppFields.Item(1).FieldWidth, 1);
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());

    // A width that cannot be stored is reported, not shown as done.
    conn->execute(QStringLiteral("DROP TABLE fields"));
    EditGridWidth(Kind(1), QStringLiteral("opp_subject"), 90);
    EXPECT_EQ(reportTags(), QStringList{"EDIT GRID WIDTH"});
}

} // namespace
