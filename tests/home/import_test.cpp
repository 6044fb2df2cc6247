/*
 * Runs the whole member file import, Input_Vnr3, against a real team database and checks what it
 * stores, shows and refuses. sampleMember builds a file in memory; a test damages or changes it,
 * and the fixture saves it, queues its path as the dialog's answer and runs the import. Results
 * are then read back through a database connection of the test's own and from the recorded
 * messages, error reports and progress steps. Failure tests take a text snapshot of all written
 * rows first and expect the same snapshot afterwards, even when the importing process is killed.
 */
#include "core/global.h"
#include "core/progress.h"
#include "home/input_vnr3.h"
#include "home/membertables.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/rowcopy.h"
#include "support/fakes.h"
#include "support/memberfile.h"
#include "support/qt_printers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

// Lets a failed check print a Variant readably and tell Null from empty text. It stands outside
// the unnamed namespace because googletest finds PrintTo by looking in the namespace of the
// argument's type.
void PrintTo(const Variant& v, std::ostream* os) {
    *os << (v.isNull() ? std::string("Null") : v.toText().toStdString());
}

namespace {

const QString kEmail = QStringLiteral("wang@example.com");
// Starts the error number in a report: the tests look for this tag, a blank and the number, as in
// "Update Older Version Data 94".
const QString kErrorTag = QStringLiteral("Update Older Version Data");
const QString kDone = QStringLiteral("数据导入完成!");
const QString kNoEmail = QStringLiteral(
    "报告文件中没有邮件作为身份识别码，请通知该报告的主人导出时要填写自己的电子邮件");

QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// A member with a filled and an all-Null row in each record table, a duplicated contact id and
// links of every table, some with Null ids and roles.
MemberFileData sampleMember(const QString& email = kEmail,
                            const QString& name = QStringLiteral("王小明")) {
    // Tests reach into these tables by position, for example rows[0][2] for con_lastname and
    // column 0 for a record's id, so the order of rows and fields here must not change without
    // them.
    MemberFileData f;
    f.setIdentity(QStringLiteral("华东销售公司"), QStringLiteral("销售部 经理"), name, email);
    f.add(QStringLiteral("opportunities"),
          {{QStringLiteral("opp_id"), 1},
           {QStringLiteral("opp_subject"), QStringLiteral("上海地铁项目")},
           {QStringLiteral("opp_description"), QStringLiteral("第一期\r\n  含税 ")},
           {QStringLiteral("opp_create_date"), at(2024, 1, 15, 10, 20, 30)},
           {QStringLiteral("opp_die_date"), at(2024, 12, 31)},
           {QStringLiteral("opp_recent_contact_date"), at(2024, 3, 1, 8)},
           {QStringLiteral("opp_estimate_sale"), Variant::currencyUnits(12345678912)},
           {QStringLiteral("opp_sale"), Variant::currency(3.5)},
           {QStringLiteral("opp_important"), QStringLiteral("高")},
           {QStringLiteral("opp_phase"), QStringLiteral("谈判")},
           {QStringLiteral("opp_private"), 1},
           {QStringLiteral("opp_succeed_probability"), 80},
           {QStringLiteral("opp_tag"), QStringLiteral("重点,年度")}});
    f.add(QStringLiteral("opportunities"), {{QStringLiteral("opp_id"), 2}});
    f.add(QStringLiteral("accounts"),
          {{QStringLiteral("acc_id"), 1},
           {QStringLiteral("acc_name"), QStringLiteral("上海申通")},
           {QStringLiteral("acc_create_date"), at(2023, 11, 2)},
           {QStringLiteral("acc_recent_contact_date"), at(2024, 4, 5, 14, 30)},
           {QStringLiteral("acc_private"), 0},
           {QStringLiteral("acc_tag"), QStringLiteral("国企")}});
    f.add(QStringLiteral("accounts"), {{QStringLiteral("acc_id"), 2}});
    f.add(QStringLiteral("contacts"),
          {{QStringLiteral("con_id"), 1},
           {QStringLiteral("con_firstname"), QStringLiteral("三")},
           {QStringLiteral("con_lastname"), QStringLiteral("张")},
           {QStringLiteral("con_email"), QStringLiteral("zhang@example.com")},
           {QStringLiteral("con_birthday"), at(1900, 1, 1)},
           {QStringLiteral("con_private"), 1}});
    f.add(QStringLiteral("contacts"), {{QStringLiteral("con_id"), 2}});
    // Both rows carry id 3. The second must update the record the first one made, so 新名 is what
    // remains.
    f.add(QStringLiteral("contacts"), {{QStringLiteral("con_id"), 3},
                                       {QStringLiteral("con_lastname"), QStringLiteral("旧名")}});
    f.add(QStringLiteral("contacts"), {{QStringLiteral("con_id"), 3},
                                       {QStringLiteral("con_lastname"), QStringLiteral("新名")}});
    // Day 1899-12-30 is the zero of OLE dates, so tas_time holds a bare time of day, 14:00.
    f.add(QStringLiteral("tasks"), {{QStringLiteral("tas_id"), 1},
                                    {QStringLiteral("tas_subject"), QStringLiteral("拜访客户")},
                                    {QStringLiteral("tas_date"), at(2024, 5, 6)},
                                    {QStringLiteral("tas_time"), at(1899, 12, 30, 14)},
                                    {QStringLiteral("tas_outlay"), Variant::currency(199.99)},
                                    {QStringLiteral("tas_again"), 1},
                                    {QStringLiteral("tas_cycle"), 7},
                                    {QStringLiteral("tas_closedate"), at(2024, 6, 3)}});
    f.add(QStringLiteral("tasks"), {{QStringLiteral("tas_id"), 2}});
    f.add(QStringLiteral("documents"),
          {{QStringLiteral("doc_id"), 1},
           {QStringLiteral("doc_name"), QStringLiteral("方案.docx")},
           {QStringLiteral("doc_path"), QStringLiteral("D:\\资料\\方案.docx")},
           {QStringLiteral("doc_recentedit_date"), at(2024, 2, 29, 23, 59, 59)}});
    f.add(QStringLiteral("documents"), {{QStringLiteral("doc_id"), 2}});

    // Gives every link table one link from id 1 to id 2. The column names come from the table
    // description, and a table without a role column has a null role there.
    for (const members::LinkTable& l : members::linkTables()) {
        const QString table = QLatin1String(l.name);
        MemberFileData::Values values{{QLatin1String(l.fileFirst), 1},
                                      {QLatin1String(l.fileSecond), 2}};
        if (l.role)
            values.push_back({QLatin1String(l.role), QStringLiteral("甲方")});
        f.add(table, values);
    }
    // A Null id is stored as 0; a pair given twice keeps the later role; (B, A) is a link of its
    // own; a Null role is stored as "".
    f.add(QStringLiteral("accounts_contacts"), {{QStringLiteral("con_id"), 3}});
    // The loop has already linked contact 1 to 2, so the three rows given for this table end as
    // two links, and 朋友 replaces the earlier role of the first.
    f.add(QStringLiteral("contacts_contacts"), {{QStringLiteral("con_id1"), 1},
                                                {QStringLiteral("con_id2"), 2},
                                                {QStringLiteral("con_relation"), "朋友"}});
    f.add(QStringLiteral("contacts_contacts"),
          {{QStringLiteral("con_id1"), 2}, {QStringLiteral("con_id2"), 1}});
    return f;
}

// Holds all that an import touches: the team database, the queued and recorded dialogs, the clock,
// the hooks and the progress display. Each test gets a new one, so tests share no rows.
class ImportTest : public ::testing::Test {
protected:
    ImportTest() {
        hooks.reader = MemberFileReader(QStringLiteral(VARNEL_OUT_DIR "/varnel-vnr3-reader"));
        // Counts the refreshes of the employee list. The count runs on through a test and is not
        // cleared between imports, so it also proves that failed imports did not refresh.
        hooks.listEmployee = [this] { ++refreshed; };
        setProgressDisplay(&progress);
    }
    // The display is registered by pointer and is a member of this fixture, so it has to be
    // withdrawn before the fixture is gone.
    ~ImportTest() override { setProgressDisplay(nullptr); }

    // The main window's progress display, recording the steps shown.
    struct Progress : ProgressDisplay {
        void ShowStatus(int total, int index) override {
            // 17 is also the number of tables written: employees, five record tables and eleven
            // link tables.
            EXPECT_EQ(total, 17);
            steps << index;
        }
        QList<int> steps;
    };

    // Writes the file, answers the dialog with it and runs the import.
    void import(const MemberFileData& file, const QString& password = MemberFileData::kPassword) {
        // A new number for each file keeps an earlier file of the same test from being
        // overwritten, and lets a test work out the name of the last one from the counter.
        const QString path = dir.filePath(QStringLiteral("member%1.vnr3").arg(++files));
        file.saveVnr3(path, password);
        importPath(path);
    }
    // Clears what the previous import recorded, so checks after it see the last import only. The
    // path must be queued before the call, since the dialog takes its answer from that queue; with
    // nothing queued it counts as cancelled.
    void importPath(const QString& path) {
        steps.clear();
        dialogs.messages.clear();
        dialogs.helpTexts.clear();
        dialogs.fileNames.push_back(path);
        Input_Vnr3(hooks);
    }

    // Opened on first use and kept for the rest of the test. A test may reset it to let go of the
    // file, or put another connection in its place to make all the helpers below read that
    // database.
    Connection& db() {
        if (!conn)
            conn = Connection::open(team.path());
        return *conn;
    }
    qint64 count(const QString& table, const QString& where = QStringLiteral("1"),
                 const Params& params = {}) {
        return db()
            .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where), params)
            .toLong();
    }
    // A record's key is the member's email together with the id in the member's file, and both
    // columns carry the table's prefix, as in opp_e_email and opp_id. The id alone would match
    // several members. A wrong row count is reported here, but the recordset is still returned.
    std::shared_ptr<Recordset> record(const QString& table, const QString& prefix, int id,
                                      const QString& email = kEmail) {
        auto rs = db().query(QStringLiteral("SELECT * FROM %1 WHERE %2_e_email = ? AND %2_id = ?")
                                 .arg(table, prefix),
                             {email, id});
        EXPECT_EQ(rs->recordCount(), 1) << table.toStdString() << ' ' << id;
        return rs;
    }
    QStringList messages() const {
        QStringList texts;
        for (const auto& m : dialogs.messages)
            texts << m.text;
        return texts;
    }
    // Every row of every table the import writes, as text, in stored order.
    QStringList rows() { return rows(db()); }
    // Takes the connection as an argument so that a copy of the database can be read too. Each row
    // becomes one line, such as table|value|value, with Null spelled out to differ from "". Rowid
    // order makes a row that was deleted and added again likely to show as well.
    static QStringList rows(Connection& c) {
        QStringList all;
        // The first name in fileTables is left out and employees takes its place, here and in
        // counts.
        for (const QString& t :
             QStringList{QStringLiteral("employees")} + members::fileTables().mid(1)) {
            RowCursor r(c, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(t));
            while (r.next()) {
                QStringList values{t};
                for (int i = 0; i < r.columnCount(); ++i)
                    values << (r.isNull(i) ? QStringLiteral("Null") : r.text(i));
                all << values.join(u'|');
            }
        }
        return all;
    }
    // Every table the import writes, with its row count.
    std::map<std::string, qint64> counts() {
        std::map<std::string, qint64> all{{"employees", count("employees")}};
        for (const QString& t : members::fileTables().mid(1))
            all[t.toStdString()] = count(t);
        return all;
    }

    // Members are destroyed in reverse order: conn, the last one, lets go of its connection before
    // team, the first one, goes away.
    TeamDbFixture team;
    FakeDialogs dialogs;
    // Stands still, so the date put in place of a Null is known: 2024-05-06 until a test moves the
    // clock.
    FixedClock clock{at(2024, 5, 6, 9, 30)};
    QTemporaryDir dir;
    ReportImportHooks hooks;
    Progress progress;
    // Refers into progress and so has to be declared after it.
    QList<int>& steps = progress.steps;
    int refreshed = 0;
    int files = 0;
    std::shared_ptr<Connection> conn;
};

// What a complete import shows: every step once, in rising order. Refused files are expected to
// leave the list empty or short of this.
const QList<int> kAllSteps{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};

TEST_F(ImportTest, DialogOffersMemberFilesAndStopsQuietlyOnCancelOrMissingFile) {
    Input_Vnr3(hooks); // no file name queued: cancelled
    ASSERT_EQ(dialogs.fileFilters.size(), 1);
    // Each pattern once: the dialog shows them after the name.
    EXPECT_EQ(dialogs.fileFilters[0].count(QStringLiteral("*.vnr3")), 1);
    EXPECT_EQ(dialogs.fileFilters[0].count(QStringLiteral("*.VNR3")), 1);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    importPath(dir.filePath(QStringLiteral("gone.vnr3")));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("文件不存在,请重新选择")});
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Varnel提示"));
    EXPECT_EQ(dialogs.messages[0].icon, ui::Icon::Information);
    // A missing file stops the import before the first step is shown and before anything is
    // written.
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_EQ(count("employees"), 0);
}

TEST_F(ImportTest, FirstImportAddsEveryRowUnderTheMemberKey) {
    import(sampleMember());
    EXPECT_EQ(messages(), QStringList{kDone});
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
    EXPECT_EQ(steps, kAllSteps);
    EXPECT_EQ(refreshed, 1);

    // Four contact rows give three contacts because of the repeated id. A link table holds the one
    // link from the loop in sampleMember, and accounts_contacts and contacts_contacts each hold
    // one more.
    const std::map<std::string, qint64> expected{{"employees", 1},
                                                 {"opportunities", 2},
                                                 {"accounts", 2},
                                                 {"contacts", 3},
                                                 {"tasks", 2},
                                                 {"documents", 2},
                                                 {"accounts_contacts", 2},
                                                 {"accounts_documents", 1},
                                                 {"accounts_tasks", 1},
                                                 {"contacts_contacts", 2},
                                                 {"contacts_documents", 1},
                                                 {"contacts_tasks", 1},
                                                 {"opportunities_documents", 1},
                                                 {"opportunities_tasks", 1},
                                                 {"tasks_documents", 1},
                                                 {"opportunities_accounts", 1},
                                                 {"opportunities_contacts", 1}};
    EXPECT_EQ(counts(), expected);

    auto e = db().query(QStringLiteral("SELECT * FROM employees"));
    EXPECT_EQ(e->field("e_email").str(), kEmail);
    EXPECT_EQ(e->field("e_name").str(), QStringLiteral("王小明"));
    EXPECT_EQ(e->field("e_title").str(), QStringLiteral("销售部 经理"));
    EXPECT_EQ(e->field("e_account").str(), QStringLiteral("华东销售公司"));

    // Values are copied as the file holds them.
    auto o = record("opportunities", "opp", 1);
    EXPECT_EQ(o->field("opp_e_name").str(), QStringLiteral("王小明"));
    EXPECT_EQ(o->field("opp_description").str(), QStringLiteral("第一期\r\n  含税 "));
    EXPECT_EQ(o->field("opp_create_date"), Variant(at(2024, 1, 15, 10, 20, 30)));
    // Compared as whole units of a ten-thousandth, so no digit can hide in the rounding of a
    // double: 12345678912 units are 1234567.8912. The figure also needs more than 32 bits.
    EXPECT_EQ(o->field("opp_estimate_sale").toCurrencyUnits(), 12345678912);
    EXPECT_EQ(o->field("opp_sale").toDouble(), 3.5);
    EXPECT_EQ(o->field("opp_succeed_probability").toLong(), 80);
    EXPECT_EQ(o->field("opp_tag").str(), QStringLiteral("重点,年度"));
    // The file gives no value for the check columns, so a new record starts with both of them off.
    EXPECT_FALSE(o->field("opp_check").toBool());
    EXPECT_FALSE(o->field("opp_my_check").toBool());

    // Null: "" for text, today's date for dates, 0 for numbers...
    auto o2 = record("opportunities", "opp", 2);
    EXPECT_EQ(o2->field("opp_subject"), Variant(QString()));
    // The clock stands at 09:30 but the stored date is midnight, so only the day is taken from it.
    EXPECT_EQ(o2->field("opp_die_date"), Variant(at(2024, 5, 6)));
    EXPECT_EQ(o2->field("opp_estimate_sale").toDouble(), 0.0);
    EXPECT_EQ(o2->field("opp_private"), Variant(0));
    auto c2 = record("contacts", "con", 2);
    EXPECT_EQ(c2->field("con_birthday"), Variant(at(2024, 5, 6)));
    EXPECT_EQ(c2->field("con_tag"), Variant(QString()));
    EXPECT_EQ(c2->field("con_private"), Variant(0));
    EXPECT_EQ(record("contacts", "con", 1)->field("con_birthday"), Variant(at(1900, 1, 1)));
    EXPECT_EQ(record("contacts", "con", 3)->field("con_lastname").str(), QStringLiteral("新名"));
    auto d2 = record("documents", "doc", 2);
    EXPECT_EQ(d2->field("doc_recentedit_date"), Variant(at(2024, 5, 6)));
    EXPECT_EQ(d2->field("doc_path"), Variant(QString()));
    // ...except in schedule items, where only text is replaced.
    auto t1 = record("tasks", "tas", 1);
    EXPECT_EQ(t1->field("tas_time"), Variant(at(1899, 12, 30, 14)));
    // 199.99 times 10000 units.
    EXPECT_EQ(t1->field("tas_outlay").toCurrencyUnits(), 1999900);
    EXPECT_EQ(t1->field("tas_cycle").toLong(), 7);
    auto t2 = record("tasks", "tas", 2);
    // Neither today's date nor 0 may appear here, unlike in the other four record tables.
    for (const char* column : {"tas_date", "tas_time", "tas_outlay", "tas_private", "tas_cycle",
                               "tas_closedate", "tas_last_remind_date"})
        EXPECT_TRUE(t2->field(QLatin1String(column)).isNull()) << column;
    EXPECT_EQ(t2->field("tas_subject"), Variant(QString()));
    // A new account keeps the time of its recent contact.
    EXPECT_EQ(record("accounts", "acc", 1)->field("acc_recent_contact_date"),
              Variant(at(2024, 4, 5, 14, 30)));

    // Links: Null ids become 0, Null roles "", the later of two equal pairs gives the role.
    EXPECT_EQ(count("accounts_contacts", "e_email = ? AND acc_id1 = 0 AND con_id1 = 3", {kEmail}),
              1);
    EXPECT_EQ(db().scalar("SELECT con_relation FROM contacts_contacts WHERE con_id1 = 1").str(),
              QStringLiteral("朋友"));
    EXPECT_EQ(db().scalar("SELECT con_relation FROM contacts_contacts WHERE con_id1 = 2"),
              Variant(QString()));
    EXPECT_EQ(db().scalar("SELECT acc_part_in_opp FROM opportunities_accounts WHERE e_email = ?",
                          {kEmail})
                  .str(),
              QStringLiteral("甲方"));
    EXPECT_EQ(count("tasks_documents", "e_email = ? AND tas_id1 = 1 AND doc_id1 = 2", {kEmail}), 1);
}

TEST_F(ImportTest, ReimportUpdatesInPlaceAndKeepsTheTeamColumns) {
    import(sampleMember());
    const auto before = counts();
    // Taken before the second import to prove that the record is updated and not replaced: a
    // deleted and newly added contact could get another team id.
    const Variant teamId = record("contacts", "con", 1)->field("con_team_id");
    // Values entered on the team's side. The second import must leave these columns alone while it
    // overwrites those that come from the file.
    db().execute(QStringLiteral("UPDATE contacts SET con_check = 1, con_my_check = 1, "
                                "con_my_comments = '好客户', con_sendmail = 1 WHERE con_id = 1"));
    db().execute(QStringLiteral("UPDATE accounts SET acc_check = 1, acc_my_comments = '跟进'"));

    MemberFileData later = sampleMember(kEmail, QStringLiteral("王大明"));
    later.table(QStringLiteral("contacts")).rows[0][2] = QStringLiteral("章"); // con_lastname
    later.table(QStringLiteral("opportunities")).rows.pop_back();              // opp 2 removed
    // Account 3 is in neither file, yet the link is expected to be stored: links are not checked
    // against the record tables.
    later.add(QStringLiteral("opportunities_accounts"),
              {{QStringLiteral("opp_id"), 1},
               {QStringLiteral("acc_id"), 3},
               {QStringLiteral("acc_part_in_opp"), QStringLiteral("乙方")}});
    // A role that is Null in the later file has to overwrite 甲方 with "", not leave the old role
    // standing.
    later.table(QStringLiteral("opportunities_contacts")).rows[0][2] = Variant(); // role dropped
    // One day on, so a date filled in by the second import can be told from one filled in by the
    // first.
    clock.set(at(2024, 5, 7, 8));
    import(later);
    EXPECT_EQ(steps, kAllSteps);

    auto expected = before;
    // The new link is the only change in the counts. The opportunity missing from the later file
    // takes nothing away, and the other rows find their earlier selves.
    expected["opportunities_accounts"] += 1;
    EXPECT_EQ(counts(), expected);

    auto c1 = record("contacts", "con", 1);
    EXPECT_EQ(c1->field("con_team_id"), teamId);
    EXPECT_EQ(c1->field("con_lastname").str(), QStringLiteral("章"));
    EXPECT_EQ(c1->field("con_e_name").str(), QStringLiteral("王大明"));
    EXPECT_TRUE(c1->field("con_check").toBool());
    EXPECT_TRUE(c1->field("con_my_check").toBool());
    EXPECT_EQ(c1->field("con_my_comments").str(), QStringLiteral("好客户"));
    EXPECT_EQ(c1->field("con_sendmail").toLong(), 1);
    // Both accounts were marked, and both were updated by the import without losing the mark.
    EXPECT_EQ(count("accounts", "acc_check <> 0 AND acc_my_comments = '跟进'"), 2);
    // Null dates move to the day of the later import.
    EXPECT_EQ(record("contacts", "con", 2)->field("con_create_date"), Variant(at(2024, 5, 7)));
    // An updated account keeps the calendar day of its recent contact only.
    EXPECT_EQ(record("accounts", "acc", 1)->field("acc_recent_contact_date"),
              Variant(at(2024, 4, 5)));
    // A record the member removed stays, under the name it was imported with.
    EXPECT_EQ(record("opportunities", "opp", 2)->field("opp_e_name").str(),
              QStringLiteral("王小明"));
    EXPECT_EQ(db().scalar("SELECT e_name FROM employees").str(), QStringLiteral("王大明"));
    EXPECT_EQ(db().scalar("SELECT con_part_in_opp FROM opportunities_contacts"),
              Variant(QString()));
}

TEST_F(ImportTest, MembersWithTheSameIdsAreKeptApart) {
    const QString other = QStringLiteral("li@example.com");
    import(sampleMember());
    const auto one = counts();
    import(sampleMember(other, QStringLiteral("李雷")));
    // Every table must exactly double, employees from 1 to 2 and contacts from 3 to 6. If ids were
    // matched without the email, the second member would overwrite the first and the counts would
    // stay.
    for (const auto& [table, n] : counts())
        EXPECT_EQ(n, 2 * one.at(table)) << table;
    EXPECT_EQ(record("contacts", "con", 1)->field("con_e_name").str(), QStringLiteral("王小明"));
    EXPECT_EQ(record("contacts", "con", 1, other)->field("con_e_name").str(),
              QStringLiteral("李雷"));
    EXPECT_EQ(count("contacts_contacts", "e_email = ?", {other}), 2);
}

TEST_F(ImportTest, EmailIsStoredAsTheFileHoldsItAndFoundAgain) {
    // The first address has a quote that would end a text literal in SQL, the second has outer
    // blanks that must not be trimmed. Each is imported twice, and the second run has to find the
    // rows of the first by the same spelling.
    for (const QString& email :
         {QStringLiteral("o'brien@example.com"), QStringLiteral(" wang@x.cn ")}) {
        import(sampleMember(email));
        import(sampleMember(email));
        EXPECT_EQ(messages(), QStringList{kDone});
        EXPECT_EQ(count("employees", "e_email = ?", {email}), 1);
        EXPECT_EQ(count("contacts", "con_e_email = ?", {email}), 3);
        EXPECT_EQ(count("accounts_contacts", "e_email = ?", {email}), 2);
    }
    // Four imports, but only two different emails.
    EXPECT_EQ(count("employees"), 2);
}

TEST_F(ImportTest, FileWithoutAnEmailChangesNothing) {
    struct Case {
        const char* what;
        Variant email;
        bool row;
    };
    // An email of blanks alone counts as none, although blanks around a real address are kept as
    // they are.
    for (const Case& c :
         {Case{"null", Variant(), true}, Case{"empty", QStringLiteral(""), true},
          Case{"blank", QStringLiteral("   "), true}, Case{"missing", Variant(), false}}) {
        MemberFileData f = sampleMember();
        // The user_email setting is expected in the last of the rows, the fourth: the cases with a
        // row change its value and the last case removes it.
        auto& settings = f.table(QStringLiteral("setting")).rows;
        if (c.row)
            settings[3][4] = c.email; // set_value of user_email
        else
            settings.pop_back();
        import(f);
        EXPECT_EQ(messages(), QStringList{kNoEmail}) << c.what;
        // The email is checked before the first step, so the progress display never appears.
        EXPECT_TRUE(steps.isEmpty()) << c.what;
        EXPECT_EQ(refreshed, 0);
        EXPECT_EQ(count("employees") + count("contacts") + count("accounts_contacts"), 0);
    }
}

// One file is one transaction: a file that fails anywhere, after its first table or before the
// first change, leaves every row of the team database as it was, for a new member as for one
// imported before.
TEST_F(ImportTest, AFailedImportLeavesTheTeamDatabaseAsItWas) {
    import(sampleMember());
    // A comment from the team's side goes into the snapshot, so its loss would be noticed as well.
    db().execute(QStringLiteral("UPDATE contacts SET con_my_comments = '好客户' WHERE con_id = 1"));
    const QStringList before = rows();

    struct Case {
        const char* what;
        std::function<void(MemberFileData&)> damage;
        QString said; // a piece of the error report
    };
    // Makes a change that empties the id, column 0, of one row. The inner lambda copies the table
    // name pointer and the row number because it runs long after this call has returned.
    const auto nullId = [](const char* table, std::size_t row) {
        return [=](MemberFileData& f) { f.table(QLatin1String(table)).rows[row][0] = Variant(); };
    };
    const Case cases[] = {
        {"a new member's accounts, after the first table", nullId("accounts", 1),
         kErrorTag + QStringLiteral(" 94")},
        {"a new member's last link table",
         [](MemberFileData& f) {
             MemberFileData::Table& links = f.table(QStringLiteral("opportunities_contacts"));
             // The column becomes a Double so that the file can hold 1e12, far over the 32-bit
             // limit of 2147483647. As the failure comes in the last table, nearly the whole
             // import has to be undone.
             links.columns[1].type = JetType::Double;
             links.rows[0][1] = 1e12; // beyond 32 bits
         },
         kErrorTag + QStringLiteral(" 6")},
        {"a new member without a documents table",
         [](MemberFileData& f) { f.dropTable(QStringLiteral("documents")); },
         QStringLiteral("报告文件中找不到输入表“documents”")},
        {"a new member without the last link table",
         [](MemberFileData& f) { f.dropTable(QStringLiteral("opportunities_contacts")); },
         QStringLiteral("opportunities_contacts")},
        {"a new member without a column",
         [](MemberFileData& f) {
             f.dropColumn(QStringLiteral("contacts"), QStringLiteral("con_tag"));
         },
         QStringLiteral("contacts.con_tag")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A member the database does not know yet, so even one employee row left behind would
        // change the snapshot.
        MemberFileData f = sampleMember(QStringLiteral("li@example.com"), QStringLiteral("李雷"));
        c.damage(f);
        import(f);
        EXPECT_TRUE(messages().isEmpty()); // no completion message
        // Stops the test here if there is no report, since the next line reads the first one.
        ASSERT_EQ(dialogs.helpTexts.size(), 1);
        EXPECT_TRUE(dialogs.helpTexts[0].contains(c.said)) << dialogs.helpTexts[0].toStdString();
        EXPECT_EQ(rows(), before);
    }
    // The member imported before, with a later file that fails in its schedule items: its
    // updated name and records before the bad row are not kept either.
    MemberFileData later = sampleMember(kEmail, QStringLiteral("王大明"));
    // Contacts are merged before schedule items, so this change has already been made when the
    // second item, which has no id, fails.
    later.table(QStringLiteral("contacts")).rows[0][2] = QStringLiteral("章");
    later.table(QStringLiteral("tasks")).rows[1][0] = Variant();
    import(later);
    EXPECT_EQ(dialogs.helpTexts.size(), 1);
    EXPECT_EQ(rows(), before);
    // The one refresh belongs to the first import; the six failed ones added none.
    EXPECT_EQ(refreshed, 1);

    // The mended file then merges whole.
    import(sampleMember(QStringLiteral("li@example.com"), QStringLiteral("李雷")));
    // This email failed in each of the five cases above, and nothing of those attempts stands in
    // the way now.
    EXPECT_EQ(steps, kAllSteps);
    EXPECT_EQ(count("contacts", "con_e_email = 'li@example.com'"), 3);
}

// A record whose member id is empty or no number refuses the whole file, and the report says
// which file, which table and which record (its place in the table, and its name where it has
// one), under the import's tag and the conversion's error number.
TEST_F(ImportTest, ARecordWithoutAUsableIdIsNamedInTheReport) {
    import(sampleMember());
    const QStringList before = rows();
    // The display names as the user set them; a kind without one is called as designed.
    const struct KeptCaptions {
        QString* captions[5] = {&g_OppCaption, &g_AccCaption, &g_ConCaption, &g_SchCaption,
                                &g_DocCaption};
        // Copies the names when the object is made, so it has to exist before the assignments
        // below. The destructor puts them back even when an ASSERT leaves the test early, which
        // keeps these globals from leaking into other tests.
        QString kept[5] = {g_OppCaption, g_AccCaption, g_ConCaption, g_SchCaption, g_DocCaption};
        ~KeptCaptions() {
            for (int i = 0; i < 5; ++i)
                *captions[i] = kept[i];
        }
    } keptCaptions;
    // One name set by the user and four empty ones: the reports must say 销售机会 for the first and
    // fall back to built-in names such as 客户单位 for the rest.
    g_OppCaption = QStringLiteral("销售机会");
    g_AccCaption = g_ConCaption = g_SchCaption = g_DocCaption = QString();

    struct Case {
        const char* table;
        std::size_t row;
        JetType type;
        Variant id;
        long number;
        const char* said; // the description after the file's name
    };
    // Row numbers here start at 0 and those in the report at 1. A Null id gives 94, text that is
    // no number 13, and a number out of range 6: 3e9 is more than 2147483647. A blank text gives
    // 13 but is described as having no id, like Null. Records without a subject or name, such as
    // the second task, are named by their place alone.
    const Case cases[] = {
        {"opportunities", 0, JetType::Long, Variant(), 94,
         "中销售机会（opportunities 表）的第 1 条记录“上海地铁项目”没有编号"},
        {"accounts", 1, JetType::Long, Variant(), 94,
         "中客户单位（accounts 表）的第 2 条记录没有编号"},
        {"contacts", 2, JetType::Long, Variant(), 94,
         "中联系人（contacts 表）的第 3 条记录“旧名”没有编号"},
        {"tasks", 0, JetType::Long, Variant(), 94,
         "中日程安排（tasks 表）的第 1 条记录“拜访客户”没有编号"},
        {"documents", 0, JetType::Long, Variant(), 94,
         "中文档附件（documents 表）的第 1 条记录“方案.docx”没有编号"},
        {"contacts", 0, JetType::Text, QStringLiteral("七"), 13,
         "中联系人（contacts 表）的第 1 条记录“张”的编号“七”不是数字"},
        {"documents", 1, JetType::Text, QStringLiteral(" "), 13,
         "中文档附件（documents 表）的第 2 条记录没有编号"},
        {"tasks", 1, JetType::Double, 3e9, 6,
         "中日程安排（tasks 表）的第 2 条记录的编号“3000000000”超出了编号的范围"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table + std::string(" ") + std::to_string(c.row));
        MemberFileData f = sampleMember(QStringLiteral("li@example.com"), QStringLiteral("李雷"));
        MemberFileData::Table& t = f.table(QLatin1String(c.table));
        // The type holds for the whole column, so the good ids before the bad one are stored that
        // way too. With documents as Text, id 1 of the first row has to be accepted before the
        // second row is refused.
        t.columns[0].type = c.type;
        t.rows[c.row][0] = c.id;
        import(f);
        // The import has just raised the counter, so its value now names the file that was read.
        const QString file = dir.filePath(QStringLiteral("member%1.vnr3").arg(files));
        EXPECT_TRUE(messages().isEmpty());
        ASSERT_EQ(dialogs.helpTexts.size(), 1);
        const QString said = dialogs.helpTexts[0];
        // The number must be followed by the end of the line, with or without a carriage return,
        // so that 6 could not pass for the start of a longer number.
        EXPECT_TRUE(said.contains(
            QRegularExpression(QRegularExpression::escape(QStringLiteral("出错编号:") + kErrorTag +
                                                          u' ' + QString::number(c.number)) +
                               QStringLiteral("\\r?\\n"))))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("错误描述: 报告文件“") + file + u'”' +
                                  QString::fromUtf8(c.said) +
                                  QStringLiteral("，无法确定它是哪条记录。整个文件都没有导入，"
                                                 "团队数据库保持原样")))
            << said.toStdString();
        EXPECT_EQ(rows(), before);
    }
}

TEST_F(ImportTest, AnImportKilledPartWayLeavesNothingBehind) {
    import(sampleMember());
    const QStringList before = rows();
    conn.reset(); // the child writes; this process holds nothing open meanwhile

    QTemporaryDir childDir;
    ASSERT_TRUE(childDir.isValid());
    const QString teamCopy = childDir.filePath(QStringLiteral("teamdata.vnd"));
    // The child works on a copy in a directory of its own, so the fixture's database is not
    // touched by the kill.
    ASSERT_TRUE(QFile::copy(team.path(), teamCopy));
    sampleMember(QStringLiteral("li@example.com"), QStringLiteral("李雷"))
        .saveVnr3(childDir.filePath(QStringLiteral("member.vnr3")));

    // The child imports the member file and stops for good at step 8, with half of the
    // member's tables merged (memberfile/test_child.cpp).
    QProcess child;
    child.setStandardOutputFile(QProcess::nullDevice());
    // The child gets the mode, the path of the reader and the directory that holds both the
    // database copy and the member file.
    child.start(QStringLiteral(VARNEL_TEST_CHILD),
                {QStringLiteral("import"), QStringLiteral(VARNEL_OUT_DIR "/varnel-vnr3-reader"),
                 childDir.path()});
    ASSERT_TRUE(child.waitForStarted());
    const QString marker = childDir.filePath(QStringLiteral("stopped"));
    // The child never ends by itself, so a marker file tells when it has stopped. The loop looks
    // every 20 ms and gives up after 30 seconds; the check after it tells the two endings apart.
    for (QDeadlineTimer wait(30000); !QFileInfo::exists(marker) && !wait.hasExpired();)
        QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(marker)) << "the import never reached step 8";
    ::kill(pid_t(child.processId()), SIGKILL);
    // SIGKILL leaves the child no chance to roll back or clean up, so undoing the half-done import
    // falls to the database itself. The process must be gone before the file is opened again.
    child.waitForFinished();

    const std::shared_ptr<Connection> copy = Connection::open(teamCopy);
    EXPECT_EQ(rows(*copy), before);
    // The database takes the next import as if nothing had happened.
    g_ConnString = teamCopy;
    // From here on count reads the copy, the same database the next import writes to.
    conn = copy;
    import(sampleMember(QStringLiteral("li@example.com"), QStringLiteral("李雷")));
    EXPECT_EQ(messages(), QStringList{kDone});
    // The member from the start of the test and the one whose first import was killed.
    EXPECT_EQ(count("employees"), 2);
}

TEST_F(ImportTest, ForeignFileOrWrongPasswordChangesNothing) {
    // The name has the right ending but the content is plain text, so the refusal has to come from
    // reading the file.
    const QString text = dir.filePath(QStringLiteral("notes.vnr3"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("这不是数据库\n");
    f.close();
    importPath(text);
    ASSERT_EQ(dialogs.helpTexts.size(), 1);
    EXPECT_TRUE(dialogs.helpTexts[0].contains(kErrorTag));

    import(sampleMember(), QStringLiteral("another password"));
    // One again, not two: each import clears the reports of the one before.
    ASSERT_EQ(dialogs.helpTexts.size(), 1);
    EXPECT_TRUE(dialogs.helpTexts[0].contains(QStringLiteral("密码")));

    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(steps.isEmpty());
    // Covers both attempts, since no row of either could have been removed in between.
    EXPECT_EQ(count("employees") + count("opportunities") + count("accounts_contacts"), 0);
}

} // namespace
