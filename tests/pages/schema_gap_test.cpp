// A team database that lost a table or a column while the program was closed (a table renamed,
// or rebuilt from its rows without one column, as a repair by hand or another tool leaves it):
// each action that meets the gap says in one message which table or column is missing and how
// to put a backup back, saves nothing, and shows no figure and no record it could not read.
#include "sch_fixture.h"

#include "core/fsettings.h"
#include "core/guarded.h"
#include "core/pagenumbers.h"
#include "pages/common/detailform.h"
#include "pages/schedule/form_sch_detail.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTreeWidget>
#include <functional>
#include <iterator>

namespace {

// Statement: the program's statement `sql` refused; Lookup: the column looked up in the rows
// that `sql` read.
enum class Action { OpenList, OpenDetail, Star, Count, ScheduleDetail, Statement, Lookup };

struct Case {
    const char* name;
    const char* table;
    const char* column; // rebuilt without it; nullptr: the table renamed away
    Action action;
    int page;
    const char* says; // %1 the team database
    const char* sql = nullptr;
};

const Case kCases[] = {
    {"OpportunityWithoutCommentsList", "opportunities", "opp_my_comments", Action::OpenList,
     page::OppAll, "团队数据库“%1”的表“opportunities”中没有列“opp_my_comments”"},
    {"OpportunityWithoutCommentsDetail", "opportunities", "opp_my_comments", Action::OpenDetail,
     page::OppDetail, "团队数据库“%1”的表“opportunities”中没有列“opp_my_comments”"},
    // Rebuilt from its rows, the table lost its key too: no row of it can be written back.
    {"OpportunityWithoutCommentsStar", "opportunities", "opp_my_comments", Action::Star,
     page::OppAll, "团队数据库“%1”的表“opportunities”没有主键"},
    {"TaskWithoutMyCheckList", "tasks", "tas_my_check", Action::OpenList, page::ScheduleDay,
     "团队数据库“%1”的表“tasks”中没有列“tas_my_check”"},
    {"TaskWithoutMyCheckDetail", "tasks", "tas_my_check", Action::ScheduleDetail,
     page::ScheduleDetail, "团队数据库“%1”的表“tasks”中没有列“tas_my_check”"},
    {"DocumentWithoutMyCheckList", "documents", "doc_my_check", Action::OpenList, page::DocAll,
     "团队数据库“%1”的表“documents”中没有列“doc_my_check”"},
    {"DocumentWithoutMyCheckDetail", "documents", "doc_my_check", Action::OpenDetail,
     page::DocDetail, "团队数据库“%1”的表“documents”中没有列“doc_my_check”"},
    {"ContactWithoutFirstNameList", "contacts", "con_firstname", Action::OpenList, page::ConAll,
     "团队数据库“%1”的表“contacts”中没有列“con_firstname”"},
    {"ContactWithoutFirstNameDetail", "contacts", "con_firstname", Action::OpenDetail,
     page::ConDetail, "团队数据库“%1”的表“contacts”中没有列“con_firstname”"},
    {"AccountsRenamedList", "accounts", nullptr, Action::OpenList, page::AccAll,
     "团队数据库“%1”中没有表“accounts”"},
    {"AccountsRenamedFollowedByDay", "accounts", nullptr, Action::Count, page::AccFollowedByDay,
     "团队数据库“%1”中没有表“accounts”"},
    {"OpportunitiesRenamedAddedByWeek", "opportunities", nullptr, Action::Count,
     page::OppAddedByWeek, "团队数据库“%1”中没有表“opportunities”"},
    {"TasksRenamedOpportunitiesFollowedByMonth", "tasks", nullptr, Action::Count,
     page::OppFollowedByMonth, "团队数据库“%1”中没有表“tasks”"},
    {"TasksRenamedScheduleDetail", "tasks", nullptr, Action::ScheduleDetail, page::ScheduleDetail,
     "团队数据库“%1”中没有表“tasks”"},
    // A link table's columns share their prefixes with the record tables' ("acc_id1", "e_email"):
    // the table named is the one the statement reads that lacks the column.
    {"LinkWithoutAccountId", "accounts_contacts", "acc_id1", Action::Statement, 0,
     "团队数据库“%1”的表“accounts_contacts”中没有列“acc_id1”",
     "SELECT acc_id1 FROM accounts_contacts"},
    {"LinkWithoutEmail", "accounts_contacts", "e_email", Action::Statement, 0,
     "团队数据库“%1”的表“accounts_contacts”中没有列“e_email”",
     "SELECT acc_id1 FROM accounts_contacts WHERE e_email = 'anna@example.com'"},
    {"LinkAskedForAnEmailNoTableHas", "accounts_contacts", "e_email", Action::Statement, 0,
     "团队数据库“%1”的表“accounts_contacts”中没有列“e_emailx”",
     "SELECT e_emailx FROM accounts_contacts"},
    {"LinkAskedForAColumnOfEmployees", "accounts_contacts", "e_email", Action::Statement, 0,
     "团队数据库“%1”的表“accounts_contacts”中没有列“e_name”",
     "SELECT e_name FROM accounts_contacts"},
    {"LinkJoinedByItsAlias", "accounts_contacts", "acc_id1", Action::Statement, 0,
     "团队数据库“%1”的表“accounts_contacts”中没有列“acc_id1”",
     "SELECT a.acc_name FROM accounts AS a JOIN accounts_contacts AS l ON l.acc_id1 = a.acc_id"},
    // Unqualified, the column may have been meant of either table, and neither has it.
    {"LinkJoinedUnqualified", "accounts_contacts", "acc_id1", Action::Statement, 0,
     "团队数据库“%1”的表“accounts”、“accounts_contacts”中都没有列“acc_id1”",
     "SELECT acc_name FROM accounts JOIN accounts_contacts ON acc_id1 = acc_id"},
    // Named in quotes and another case; a name in a string is no table read.
    {"LinkQualifiedByItsName", "accounts_contacts", "con_id1", Action::Statement, 0,
     "团队数据库“%1”的表“accounts_contacts”中没有列“con_id1”",
     "SELECT accounts_contacts.con_id1 FROM \"Accounts_Contacts\" WHERE e_email <> 'contacts'"},
    // The view's own alias of the link table is in SQLite's message.
    {"LinkReadThroughAView", "accounts_contacts", "acc_id1", Action::Statement, 0,
     "团队数据库“%1”的表“accounts_contacts”中没有列“acc_id1”",
     "SELECT con_id, acc_name FROM que_contacts_accounts"},
    {"LinkWritten", "accounts_contacts", "acc_id1", Action::Statement, 0,
     "团队数据库“%1”的表“accounts_contacts”中没有列“acc_id1”",
     "UPDATE accounts_contacts SET con_id1 = 2 WHERE acc_id1 = 1"},
    {"LinkRowsLookedUp", "accounts_contacts", "acc_id1", Action::Lookup, 0,
     "团队数据库“%1”的表“accounts_contacts”中没有列“acc_id1”", "SELECT * FROM accounts_contacts"},
    // No table the statement reads lacks the column: still the file's damage, told without a
    // table.
    {"NoTableReadLacksIt", "accounts_contacts", "acc_id1", Action::Statement, 0,
     "团队数据库“%1”的表中没有列“acc_name”", "SELECT accounts.acc_name FROM accounts_contacts"},
};

class SchemaGapTest : public SchedulePagesTest, public ::testing::WithParamInterface<int> {
protected:
    SchemaGapTest() {
        for (int kind = 1; kind <= 5; ++kind) {
            FieldsOfKind(kind)->clear();
            FieldsOfKind(kind)->GetMySetting(kind);
        }
        insert(QStringLiteral("contacts"),
               {{"con_e_email", kAnna}, {"con_id", 1}, {"con_firstname", "小明"}});
        insert(QStringLiteral("documents"),
               {{"doc_e_email", kAnna}, {"doc_id", 1}, {"doc_name", "报价单.doc"}});
        insert(QStringLiteral("accounts_contacts"),
               {{"e_email", kAnna}, {"acc_id1", 1}, {"con_id1", 1}});
    }

    // Changes the file through a handle of another program, as a repair by hand does. A table
    // rebuilt from its rows keeps every other column and row, not its key; the saved queries
    // keep naming the table by its old name.
    void damage(const Case& c) {
        const QString table = QString::fromLatin1(c.table);
        QString sql = QStringLiteral("PRAGMA legacy_alter_table = ON; ");
        if (!c.column) {
            sql += QStringLiteral("ALTER TABLE %1 RENAME TO %1_gone;").arg(table);
        } else {
            QStringList kept;
            const auto columns =
                conn->query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
            for (; !columns->eof(); columns->moveNext())
                if (columns->field(0).str() != QLatin1String(c.column))
                    kept << columns->field(0).str();
            sql += QStringLiteral("CREATE TABLE rebuilt AS SELECT %2 FROM %1; DROP TABLE %1; "
                                  "ALTER TABLE rebuilt RENAME TO %1;")
                       .arg(table, kept.join(u','));
        }
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(db.path()).constData(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, sql.toUtf8().constData(), nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(other);
        sqlite3_close(other);
    }

    // Every row of the damaged table as another program reads it, to tell that an action saved
    // nothing.
    QString rowsOf(const Case& c) {
        const QByteArray sql =
            QStringLiteral("SELECT * FROM %1%2")
                .arg(QLatin1String(c.table), c.column ? QString() : QStringLiteral("_gone"))
                .toUtf8();
        sqlite3* other = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(db.path()).constData(), &other), SQLITE_OK);
        QString text;
        sqlite3_exec(
            other, sql.constData(),
            [](void* out, int n, char** values, char**) {
                for (int i = 0; i < n; ++i)
                    *static_cast<QString*>(out) += QString::fromUtf8(values[i]) + u'|';
                *static_cast<QString*>(out) += u'\n';
                return 0;
            },
            &text, nullptr);
        sqlite3_close(other);
        return text;
    }

    // The kind whose records the damaged table holds.
    static Kind kindOf(const Case& c) {
        for (Kind kind :
             {Kind::Opportunity, Kind::Account, Kind::Contact, Kind::Task, Kind::Document})
            if (kindInfo(kind).table == QLatin1String(c.table))
                return kind;
        return Kind::Account;
    }
    static listpages::ListForm& listOf(Kind kind) {
        return formOf<listpages::ListForm>(kindForms(kind).list);
    }
};

TEST_P(SchemaGapTest, OneMessageNamesTheGapAndNothingIsSavedOrShownUncounted) {
    const Case& c = kCases[GetParam()];
    auto& schedule = formOf<form_sch_detail>(FormId::form_sch_detail);
    if (c.action == Action::ScheduleDetail)
        schedule.txt_subject->setText(QStringLiteral("typed before")); // never a record's
    damage(c);
    if (c.action == Action::Star)
        show(c.page);
    dialogs.helpTexts.clear();
    const QString before = rowsOf(c);

    runAsUserAction([&] {
        switch (c.action) {
        case Action::OpenList:
        case Action::Count:
            show(c.page);
            break;
        case Action::OpenDetail:
            show(c.page, QStringLiteral(" WHERE %1 = 1").arg(kindInfo(kindOf(c)).idColumn()));
            break;
        case Action::Star:
            listOf(kindOf(c)).Edit_Star(-1);
            break;
        case Action::ScheduleDetail:
            show(c.page, QStringLiteral(" WHERE tas_id = -1")); // an empty day's double click
            break;
        case Action::Statement:
            Guarded(QStringLiteral("Statement"), [&] { conn->execute(QString::fromUtf8(c.sql)); });
            break;
        case Action::Lookup:
            Guarded(QStringLiteral("Lookup"), [&] {
                // The columns of a statement are those of the schema the handle last read, as
                // after a start: a step reads it again.
                conn->execute(QStringLiteral("SELECT 1 FROM sqlite_schema"));
                conn->query(QString::fromUtf8(c.sql))->field(QString::fromLatin1(c.column));
            });
            break;
        }
    });

    ASSERT_EQ(dialogs.helpTexts.size(), 1) << dialogs.helpTexts.join(u'\n').toStdString();
    const QString& report = dialogs.helpTexts[0];
    const QString name = QFileInfo(db.path()).fileName();
    EXPECT_TRUE(report.contains(QString::fromUtf8(c.says).arg(db.path()))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("“%1-wal”和“%1-shm”").arg(name)))
        << report.toStdString();
    for (const char* raw : {"未找到项目", "no such", "不支持更新"})
        EXPECT_FALSE(report.contains(QString::fromUtf8(raw))) << report.toStdString();
    EXPECT_EQ(rowsOf(c), before);
    if (c.action == Action::Count) {
        // The page's list is the kind's whose records it counts.
        const Kind counted = c.page == page::AccFollowedByDay ? Kind::Account : Kind::Opportunity;
        EXPECT_EQ(listOf(counted).lv_listall->topLevelItemCount(), 0)
            << "no figure of a count not made";
    }
    if (c.action == Action::ScheduleDetail) {
        EXPECT_FALSE(schedule.isEnabled());
        EXPECT_TRUE(schedule.lbl_norecord->isVisibleTo(&schedule));
        EXPECT_TRUE(schedule.txt_subject->text().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(EachGapAndAction, SchemaGapTest,
                         ::testing::Range(0, int(std::size(kCases))),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(kCases[info.param].name);
                         });

} // namespace
