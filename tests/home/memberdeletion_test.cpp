/*
 * Runs DeleteCheckedMembers on a team database file and checks the rows, free pages, outcome and
 * messages it leaves. The fixture's hooks write progress into steps and the other requests into
 * calls, which the tests compare with the expected order. A confirmed run deletes member by
 * member, has the list refreshed, has the page controls closed and then compacts the file. Later
 * tests break this chain in a deletion, in the closing hook and in the compaction, and check that
 * what was finished before the break stays stored.
 */
#include "home/memberdeletion.h"
#include "home_fixture.h"
#include "support/smalldisk.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

using namespace member_deletion;

namespace {

// The hooks capture this and append to the logs, so entries of several runs add up until a test
// clears them.
class MemberDeletionTest : public HomeTest {
protected:
    // Hooks that log what the deletion asks of the program around it.
    Hooks hooks() {
        Hooks h;
        h.showStatus = [this](int total, int index) {
            EXPECT_EQ(total, 17);
            steps << index;
        };
        h.listEmployee = [this] { calls << QStringLiteral("list"); };
        h.closeDataControls = [this] {
            calls << QStringLiteral("close");
            // Throws before the reader is released and before any compaction, which gives a
            // failure at a point where the deletion is already stored.
            if (closeFails)
                throw ComError(3704, QStringLiteral("对象关闭时，不允许操作。"));
            reader.reset(); // the page's data control lets its recordset go
        };
        return h;
    }
    // The progress of one deleted member: indexes 1 to 17 in order, one for each step of the total
    // that showStatus expects.
    static QList<int> oneMember() {
        QList<int> s;
        for (int i = 1; i <= 17; ++i)
            s << i;
        return s;
    }
    qint64 fileSize() const { return QFileInfo(team.path()).size(); }

    QList<int> steps;
    QStringList calls;
    bool closeFails = false;
    StatementPtr reader;
    // The hook drops only the statement; this connection stays open through the compaction.
    std::shared_ptr<Connection> readerConn;
};

TEST_F(MemberDeletionTest, DeletesOneMemberWholeAndCompactsTheFileInPlace) {
    // The apostrophe would end a quoted SQL literal early, so the deletion must find this member
    // without pasting the address raw into a statement.
    const QString quoted = QStringLiteral("o'neil@team.cn");
    const QString other = QStringLiteral("li@team.cn");
    addMember(quoted);
    addMember(other, QStringLiteral("李四"));
    // Free pages give the compaction something to remove; without them neither the page count nor
    // the file size could show that it ran.
    makeFreePages();
    ASSERT_GT(freePages(), 0);
    const qint64 before = fileSize();
    // A page's data control reading the team database while the deletion starts.
    readerConn = Connection::open(team.path());
    reader = readerConn->prepare(QStringLiteral("SELECT * FROM employees"));
    // One step that returns a row leaves the SELECT unfinished, so its read of the file stays open
    // until the statement is dropped.
    ASSERT_EQ(sqlite3_step(reader.get()), SQLITE_ROW);

    EXPECT_EQ(DeleteCheckedMembers({quoted}, hooks()), Outcome::Done);

    EXPECT_EQ(rowsOf(quoted), everyTable(0));
    EXPECT_EQ(rowsOf(other), everyTable(1));
    EXPECT_EQ(steps, oneMember());
    // The list is refreshed before the controls are asked to close, and each request comes once.
    EXPECT_EQ(calls, (QStringList{"list", "close"}));
    EXPECT_EQ(freePages(), 0);
    EXPECT_LT(fileSize(), before); // compacted in place once the control had let go
    EXPECT_FALSE(QFileInfo::exists(team.folder() + QStringLiteral("/tmp.mdb")));

    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("您确定要删除选定的员工的数据吗？"));
    EXPECT_EQ(dialogs.messages[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(dialogs.messages[0].icon, ui::Icon::None);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Varnel提示"));
    EXPECT_EQ(dialogs.messages[1].text,
              QStringLiteral("删除数据完成,同时完成了数据库压缩的操作") + team.path());
    EXPECT_EQ(dialogs.messages[1].icon, ui::Icon::Information);
}

TEST_F(MemberDeletionTest, AnswerAndTickedRowsDecideWhatHappens) {
    struct Case {
        const char* name;
        ui::Answer answer;
        QStringList ticked; // of the members "a", "b" and " pad " of the case
        Outcome outcome;
        // How many times the 17 steps are expected to run: two ticked members give 34 entries in
        // steps, none ticked gives an empty log.
        int progressRuns;
    };
    const QList<Case> cases = {
        {"no changes nothing", ui::Answer::No, {"a"}, Outcome::Declined, 0},
        {"nothing ticked still compacts", ui::Answer::Yes, {}, Outcome::Done, 0},
        {"two ticked", ui::Answer::Yes, {"a", "b"}, Outcome::Done, 2},
        // The e-mail as stored, blanks and all: trimmed, it would match none of its rows.
        {"blanks kept", ui::Answer::Yes, {" pad "}, Outcome::Done, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto email = [n](const QString& who) {
            return who.startsWith(u' ') ? QStringLiteral(" %1%2@team.cn ").arg(who.trimmed()).arg(n)
                                        : QStringLiteral("%1%2@team.cn").arg(who).arg(n);
        };
        ++n;
        const QStringList members = {email("a"), email("b"), email(" pad ")};
        for (const QString& m : members)
            addMember(m);
        QStringList ticked;
        for (const QString& who : c.ticked)
            ticked << email(who);
        // Needed in each round, because a finished case has compacted the file down to no free
        // pages.
        makeFreePages();
        const int freeBefore = freePages();
        steps.clear();
        calls.clear();
        dialogs.messages.clear();
        dialogs.answers = {c.answer};

        EXPECT_EQ(DeleteCheckedMembers(ticked, hooks()), c.outcome);

        // Only a ticked member of a finished run loses its rows; after the answer No even the
        // ticked ones must still have one row in each table.
        for (const QString& m : members)
            EXPECT_EQ(rowsOf(m),
                      everyTable(ticked.contains(m) && c.outcome == Outcome::Done ? 0 : 1))
                << m.toStdString();
        QList<int> expectedSteps;
        for (int run = 0; run < c.progressRuns; ++run)
            expectedSteps += oneMember();
        EXPECT_EQ(steps, expectedSteps);
        const bool done = c.outcome == Outcome::Done;
        // Both requests are made once per run, not once per member, and also when nothing was
        // ticked.
        EXPECT_EQ(calls, done ? (QStringList{"list", "close"}) : QStringList());
        EXPECT_EQ(freePages(), done ? 0 : freeBefore);
        EXPECT_EQ(dialogs.messages.size(), done ? 2 : 1);
    }
}

TEST_F(MemberDeletionTest, AFailedDeletionLeavesThatMemberWholeAndIsReported) {
    const QString a = QStringLiteral("a@team.cn");
    const QString b = QStringLiteral("b@team.cn");
    addMember(a);
    addMember(b);
    // The member table refuses b's row, the last statement of b's deletion.
    db()->execute(QStringLiteral("CREATE TRIGGER keep_b BEFORE DELETE ON employees "
                                 "WHEN old.e_email = 'b@team.cn' "
                                 "BEGIN SELECT RAISE(ABORT, 'member row locked'); END"));

    EXPECT_EQ(DeleteCheckedMembers({a, b}, hooks()), Outcome::DeletionFailed);

    // Each member is deleted as a unit of its own: a came first and stays deleted although b then
    // failed.
    EXPECT_EQ(rowsOf(a), everyTable(0));
    EXPECT_EQ(rowsOf(b), everyTable(1));   // all 17 tables rolled back
    EXPECT_EQ(steps.last(), 17);           // the progress panel is hidden
    EXPECT_EQ(calls, QStringList{"list"}); // the list shows the truth; no compaction
    ASSERT_EQ(dialogs.helpTexts.size(), 1);
    // The report carries both the name of the failing step and the text raised by the trigger.
    EXPECT_TRUE(dialogs.helpTexts[0].contains(QStringLiteral("DeleteEmployeeData")));
    EXPECT_TRUE(dialogs.helpTexts[0].contains(QStringLiteral("member row locked")));
    ASSERT_EQ(dialogs.messages.size(), 1); // the question only, never the closing message
}

TEST_F(MemberDeletionTest, AFailedCompactionIsReportedNotAnnounced) {
    addMember(QStringLiteral("a@team.cn"));
    closeFails = true;

    EXPECT_EQ(DeleteCheckedMembers({QStringLiteral("a@team.cn")}, hooks()),
              Outcome::CompactionFailed);

    // The failure comes after the deletion was stored, so the member is gone although the outcome
    // is not Done.
    EXPECT_EQ(rowsOf(QStringLiteral("a@team.cn")), everyTable(0));
    ASSERT_EQ(dialogs.helpTexts.size(), 1);
    EXPECT_TRUE(dialogs.helpTexts[0].contains(QStringLiteral("Compress_Data")));
    EXPECT_EQ(dialogs.messages.size(), 1);
}

// No room left for the compaction: the deletion is stored and the report says that only the
// compaction failed, for lack of space; nothing stored is lost.
TEST_F(MemberDeletionTest, ACompactionWithoutRoomSaysTheMemberWasDeleted) {
    // Elsewhere the test hands itself to RunInside and returns its result; the body below runs
    // only where Inside() is true.
    if (!small_disk::Inside())
        return small_disk::RunInside();
    small_disk::Mount(team.folder());
    const QString gone = QStringLiteral("a@team.cn");
    const QString kept = QStringLiteral("b@team.cn");
    addMember(gone);
    addMember(kept);
    Hooks h = hooks();
    // Replaces the logging hook. It runs after the deletion and before the compaction, so the
    // deletion still has room and only the compaction meets the full disk.
    h.closeDataControls = [this] { small_disk::Fill(team.folder()); };

    EXPECT_EQ(DeleteCheckedMembers({gone}, h), Outcome::CompactionFailed);

    ASSERT_EQ(dialogs.helpTexts.size(), 1);
    const QString& report = dialogs.helpTexts[0];
    EXPECT_TRUE(
        report.contains(QStringLiteral("出错编号:Compress_Data %1").arg(ComError::ProviderError)))
        << report.toStdString();
    EXPECT_TRUE(report.contains(
        QStringLiteral(
            "错误描述: 选定员工的数据已经删除，只是随后的数据库压缩没有完成：磁盘空间已满："
            "文件夹“%1”")
            .arg(QDir::toNativeSeparators(team.folder()))))
        << report.toStdString();
    EXPECT_EQ(dialogs.messages.size(), 1); // the question only: no closing message

    // Gives the room back before the database is used again for the checks.
    small_disk::Free(team.folder());
    EXPECT_EQ(rowsOf(gone), everyTable(0));
    EXPECT_EQ(rowsOf(kept), everyTable(1));
    EXPECT_EQ(db()->scalar(QStringLiteral("PRAGMA integrity_check")).str(), QStringLiteral("ok"));
}

} // namespace
