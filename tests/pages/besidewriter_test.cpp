// The program's writing actions beside another program that commits without pause (a second copy
// of the program, the sqlite3 tool): each waits for the other's write lock and then succeeds.
#include "core/fsettings.h"
#include "core/global.h"
#include "core/listgrid.h"
#include "core/settingscollection.h"
#include "home/memberdeletion.h"
#include "pages/common/comments.h"
#include "pages/schedule/periodquery.h"
#include "platform/db/connection.h"
#include "platform/grid/adodc.h"
#include "support/busywriter.h"
#include "support/fakes.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

const char* kRows[] = {
    "INSERT INTO tasks (tas_e_email, tas_id, tas_subject, tas_check) VALUES "
    "('a@x', 1, 'one', 0), ('a@x', 2, 'two', 0), ('a@x', 3, 'three', 0)",
    "INSERT INTO accounts (acc_e_email, acc_id, acc_name) VALUES ('a@x', 1, 'Acme')",
};

class BesideWriterTest : public ::testing::Test {
protected:
    BesideWriterTest() {
        for (const char* sql : kRows)
            conn->execute(QString::fromUtf8(sql));
        InitColObj();
        adodc.setConnectionString(g_ConnString);
        adodc.setRecordSource(QStringLiteral("SELECT ") + FieldsOfKind(4)->SelectFields +
                              QStringLiteral("FROM tasks"));
        adodc.refresh();
    }
    qint64 count(const QString& sql) { return conn->scalar(sql).toLong(); }

    TeamDbFixture team;
    FakeDialogs dialogs;
    std::shared_ptr<Connection> conn = Connection::open(g_ConnString);
    Adodc adodc;
};

// Each action changes something on every call, so that every call writes; `done` tells from the
// file that the call's write is there.
TEST_F(BesideWriterTest, EveryWritingActionWaitsForTheOtherWriter) {
    int round = 0;
    const struct {
        const char* name;
        std::function<bool()> act;  // false when the action itself said it failed
        std::function<bool()> done; // the write is in the file
    } actions[] = {
        {"the schedule's marks",
         [&] { return schedule::MarkOnly(*Connection::open(g_ConnString), {1 + round % 3}); },
         [&] {
             return count(
                        QStringLiteral("SELECT SUM(tas_team_id * (tas_check <> 0)) FROM tasks")) ==
                    count(QStringLiteral("SELECT tas_team_id FROM tasks WHERE tas_id = %1")
                              .arg(1 + round % 3));
         }},
        {"a mark of the list's rows",
         [&] {
             CheckRecordSet(adodc, Kind(4), round % 2);
             return true;
         },
         [&] {
             return count(QStringLiteral("SELECT COUNT(*) FROM tasks WHERE tas_check <> 0")) ==
                    (round % 2 ? 0 : 3);
         }},
        {"a star of the marked rows",
         [&] {
             conn->execute(QStringLiteral("UPDATE tasks SET tas_check = 1"));
             StarRecordSet(adodc, Kind(4), round % 2 == 0);
             return true;
         },
         [&] {
             return count(QStringLiteral("SELECT COUNT(*) FROM tasks WHERE tas_my_check <> 0")) ==
                    (round % 2 ? 0 : 3);
         }},
        {"a comment",
         [&] {
             return AddComment(Kind(2), 1, QStringLiteral("a@x"), QStringLiteral("c%1").arg(round))
                 .has_value();
         },
         [&] {
             return conn->scalar(QStringLiteral("SELECT acc_my_comments FROM accounts"))
                 .str()
                 .contains(QStringLiteral("c%1\r\n").arg(round));
         }},
        {"the settings",
         [&] {
             QString errors;
             SettingsBatch batch;
             const bool saved = SaveSettingRow(
                 errors, QStringLiteral("SaveSetting"),
                 QStringLiteral("UPDATE setting SET set_value = ? WHERE set_key = 'agreement'"),
                 {QString::number(round)}, QStringLiteral("agreement"));
             batch.commit();
             return saved;
         },
         [&] {
             return conn->scalar(QStringLiteral(
                                     "SELECT set_value FROM setting WHERE set_key = 'agreement'"))
                        .str() == QString::number(round);
         }},
        {"a member's deletion",
         [&] {
             conn->execute(QStringLiteral("INSERT INTO accounts (acc_e_email, acc_id, acc_name) "
                                          "VALUES ('gone@x', 1, 'Gone')"));
             member_deletion::DeleteEmployeeData(*Connection::open(g_ConnString),
                                                 QStringLiteral("gone@x"), {});
             return true;
         },
         [&] {
             return count(QStringLiteral(
                        "SELECT COUNT(*) FROM accounts WHERE acc_e_email = 'gone@x'")) == 0;
         }},
    };
    const BusyWriter other(g_ConnString);
    ASSERT_TRUE(other.writing());
    for (const auto& action : actions) {
        SCOPED_TRACE(action.name);
        for (round = 0; round < 20; ++round) {
            bool acted = false;
            EXPECT_NO_THROW(acted = action.act());
            EXPECT_TRUE(acted) << round;
            EXPECT_TRUE(action.done()) << round;
            if (!dialogs.messages.isEmpty()) {
                ADD_FAILURE() << round << ": " << dialogs.messages.first().text.toStdString();
                break;
            }
        }
    }
}

// A writer that lets go of its lock only for a tenth of a millisecond between commits that hold
// it for ten (as the sqlite3 tool does, syncing every commit and reading its next statement): a
// wait that tries again only now and then mostly finds the lock taken and gives up; the
// program's tries find the moment.
TEST_F(BesideWriterTest, AWriteFindsTheMomentAWriterLetsGo) {
    const BusyWriter other(g_ConnString, 10000, 100);
    ASSERT_TRUE(other.writing());
    for (qint64 round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const qint64 id = count(
            QStringLiteral("SELECT tas_team_id FROM tasks WHERE tas_id = %1").arg(1 + round % 3));
        bool marked = false;
        EXPECT_NO_THROW(marked = schedule::MarkOnly(*Connection::open(g_ConnString), {id}));
        EXPECT_TRUE(marked);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tasks WHERE tas_check <> 0")), 1);
}

} // namespace
