/*
 * Loads records from a copy of the team database and checks the fields of the objects as well as
 * the texts in the boxes that show them. A test inserts its rows, then loads them through an
 * object's own methods or through the Show functions, which take the object, the boxes of its
 * form, an id and a member's e-mail. One object is often shown several times in a row, so that a
 * value left over from the record before is noticed. Failures are brought about by renaming tables
 * and read from the reports that the faked dialogs keep. Some tests set global current ids, which
 * outlive a test, and clear them at the end.
 */
#include "records/account.h"
#include "records/contact.h"
#include "records/document.h"
#include "records/opportunity.h"
#include "records/task.h"
#include "records/taskhistory.h"
#include "records_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTextEdit>

using namespace boxes;
using namespace records;

namespace {

// The fixture's clock stands at 10:00 on this day; these two constants follow it and must change
// together with it.
const QDateTime kToday(QDate(2007, 4, 11), QTime(0, 0), Qt::UTC);
const QDateTime kNow(QDate(2007, 4, 11), QTime(10, 0), Qt::UTC);

// What a date picker shows to the eye: nothing for a date that is not stored.
bool showsBlank(const QDateEdit* picker) {
    // The text is read, not date(), because a QDateEdit holds a valid date even while it looks
    // empty. Trimming lets a single space count as blank.
    return picker->text().trimmed().isEmpty();
}

// Adds rows that several tests need. Each test gets a new fixture with its own database copy, so
// ids can be used again from 1.
class RecordLoadTest : public RecordsTest {
protected:
    // Account 5 exists for both members; each has schedule items linked to it under its own
    // e-mail, with the same item ids.
    void twoMembersShareAccount5() {
        // Only Anna's account has a comment, so one that turns up with Bob's was left over or read
        // from the wrong row.
        insert(QStringLiteral("accounts"), {{"acc_e_email", kAnna},
                                            {"acc_id", 5},
                                            {"acc_name", QStringLiteral("安娜的客户")},
                                            {"acc_my_comments", QStringLiteral("好")}});
        insert(QStringLiteral("accounts"),
               {{"acc_e_email", kBob}, {"acc_id", 5}, {"acc_name", QStringLiteral("鲍勃的客户")}});
        // Item 1 exists for both members with different subjects, item 2 for Bob alone.
        task(kAnna, 1, QStringLiteral("2007-04-02 00:00:00"), QStringLiteral("安娜拜访"));
        task(kBob, 1, QStringLiteral("2007-04-03 00:00:00"), QStringLiteral("鲍勃拜访"));
        task(kBob, 2, QStringLiteral("2007-04-04 00:00:00"), QStringLiteral("鲍勃电话"));
        // Both members link account 5 with item 1, so a join on the ids without the e-mail would
        // mix their histories.
        link(QStringLiteral("accounts_tasks"), "acc_id1", 5, "tas_id1", 1, kAnna);
        link(QStringLiteral("accounts_tasks"), "acc_id1", 5, "tas_id1", 1, kBob);
        link(QStringLiteral("accounts_tasks"), "acc_id1", 5, "tas_id1", 2, kBob);
    }
    // The one date passed in fills all the date columns. The time of day is kept apart in
    // tas_time, on 1899-12-30, the zero day of OLE dates.
    void task(const QString& email, int id, const QString& date, const QString& subject,
              const QString& time = QStringLiteral("1899-12-30 09:00:00")) {
        insert(QStringLiteral("tasks"), {{"tas_e_email", email},
                                         {"tas_id", id},
                                         {"tas_subject", subject},
                                         {"tas_date", date},
                                         {"tas_time", time},
                                         {"tas_tag", QStringLiteral("拜访")},
                                         {"tas_description", QStringLiteral("说明")},
                                         {"tas_outlay", 0},
                                         {"tas_private", 0},
                                         {"tas_remind", 0},
                                         {"tas_closed", 0},
                                         {"tas_again", 0},
                                         {"tas_cycle", 0},
                                         {"tas_closedate", date},
                                         {"tas_create_date", date},
                                         {"tas_recent_contact_date", date},
                                         {"tas_last_remind_date", date}});
    }
};

TEST_F(RecordLoadTest, AccountNullColumnsTakeTheirDefaults) {
    // The row has nothing but its e-mail and id, so what the other fields hold after loading are
    // defaults.
    insert(QStringLiteral("accounts"), {{"acc_e_email", kAnna}, {"acc_id", 7}});
    Account a;
    // GetById takes only the e-mail here and reads the id from the object, so ID is set first.
    a.ID = 7;
    EXPECT_TRUE(a.GetById(kAnna));
    EXPECT_TRUE(a.Found());
    EXPECT_EQ(a.ID, 7);
    EXPECT_FALSE(a.CreateDate.isValid()); // no date stored: none loaded
    EXPECT_FALSE(a.RCDate.isValid());
    EXPECT_EQ(a.iPrivate, 0);
    EXPECT_FALSE(a.MyCheck);
    EXPECT_EQ(a.AccName, QString());
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

TEST_F(RecordLoadTest, MembersSharingAnIdSeeOnlyTheirOwnRecordAndHistory) {
    twoMembersShareAccount5();
    TestRelatedForm form(QStringLiteral("form_doc_related"));
    Account a;
    // boxesOf finds the boxes through oForm, so the form is attached before the first show;
    // without it boxesOf gives null.
    a.oForm = &form;
    boxes::ShowAccount(a, boxesOf(a), 5, kAnna, false);
    EXPECT_EQ(form.accBox->txt_acc_name->text(), QStringLiteral("安娜的客户"));
    EXPECT_EQ(form.accBox->shownId(), 5);
    const QString history = form.accBox->rtxt_acc_sch->toPlainText();
    EXPECT_TRUE(history.contains(QStringLiteral("安娜拜访")));
    EXPECT_FALSE(history.contains(QStringLiteral("鲍勃")));

    boxes::ShowAccount(a, boxesOf(a), 5, kBob, false);
    EXPECT_EQ(a.AccName, QStringLiteral("鲍勃的客户"));
    EXPECT_EQ(a.MyComments, QString()); // Anna's comment does not stay with Bob's account
    // The newest item stands first: the call of 4 April before the visit of 3 April.
    const QString bobs = TaskHistoryText(Kind::Account, 5, kBob);
    EXPECT_LT(bobs.indexOf(QStringLiteral("鲍勃电话")), bobs.indexOf(QStringLiteral("鲍勃拜访")));
    EXPECT_FALSE(bobs.contains(QStringLiteral("安娜")));
}

TEST_F(RecordLoadTest, LookupWithoutRowEmptiesTheObjectAndSaysSo) {
    twoMembersShareAccount5();
    Account a;
    a.InitAccount(5, kAnna, false);
    // Makes sure that there is a comment to lose; otherwise the empty one after the second load
    // would prove nothing.
    ASSERT_EQ(a.MyComments, QStringLiteral("好"));
    a.InitAccount(6, kAnna, false);
    EXPECT_FALSE(a.Found());
    // The object does not keep the id 6 it was asked for: 0 marks an object without a record.
    EXPECT_EQ(a.ID, 0);
    EXPECT_EQ(a.AccName, QString());
    EXPECT_EQ(a.MyComments, QString());

    Task t;
    t.InitTask(1, kAnna);
    ASSERT_EQ(t.Subject, QStringLiteral("安娜拜访"));
    // True means that the lookup ran without an error, not that it found something; Found tells
    // that. Item 1 does exist, but for other members.
    EXPECT_TRUE(t.GetById(1, QStringLiteral("nobody@team.example")));
    EXPECT_FALSE(t.Found());
    EXPECT_EQ(t.Subject, QString());
    EXPECT_EQ(t.ID, 0);
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

TEST_F(RecordLoadTest, AccountPartInOpportunityComesFromTheMembersOwnLink) {
    twoMembersShareAccount5();
    // The part belongs to the link and not to the account, so one account can have a different
    // part in each opportunity: here Anna's in opportunity 3 and Bob's in 4.
    insert(QStringLiteral("opportunities_accounts"),
           {{"e_email", kAnna}, {"opp_id1", 3}, {"acc_id1", 5}, {"acc_part_in_opp", "甲方"}});
    insert(QStringLiteral("opportunities_accounts"),
           {{"e_email", kBob}, {"opp_id1", 4}, {"acc_id1", 5}, {"acc_part_in_opp", "乙方"}});
    // The part is read for the current opportunity, which this global names, so it is set before
    // the account is shown.
    g_CurOppID = 3;
    TestRelatedForm opp(QStringLiteral("form_opp_related"));
    Account a;
    a.oForm = &opp;
    boxes::ShowAccount(a, boxesOf(a), 5, kAnna, true);
    EXPECT_EQ(opp.accBox->txt_acc_part->text(), QStringLiteral("甲方"));
    // The empty part rules out two wrong answers: 甲方, which is Anna's and was shown just before,
    // and 乙方, which is Bob's but in opportunity 4.
    boxes::ShowAccount(a, boxesOf(a), 5, kBob, true); // Bob has no link with opportunity 3
    EXPECT_EQ(a.PartInOpp, QString());
    // Anna does have a part in opportunity 3, so the empty result comes from the flag alone.
    boxes::ShowAccount(a, boxesOf(a), 5, kAnna, false); // without the relation flag no part is read
    EXPECT_EQ(a.PartInOpp, QString());

    Account none;
    EXPECT_FALSE(none.GetByIdEx(3, kAnna)); // ID 0: nothing read, nothing reported
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
    // The global outlives the test, so it goes back to 0 for the tests that run after this one.
    g_CurOppID = 0;
}

TEST_F(RecordLoadTest, OpportunityTextsInItsBox) {
    insert(QStringLiteral("opportunities"), {{"opp_e_email", kBob},
                                             {"opp_id", 2},
                                             {"opp_subject", QStringLiteral("改造工程")},
                                             {"opp_estimate_sale", 12.5},
                                             {"opp_sale", 3},
                                             {"opp_succeed_probability", 50},
                                             {"opp_die_date", "2007-06-30 00:00:00"}});
    // Opportunity 3 has only its key; shown after opportunity 2 in the same box, it must replace
    // each text that 2 left there.
    insert(QStringLiteral("opportunities"), {{"opp_e_email", kBob}, {"opp_id", 3}});
    TestRelatedForm form(QStringLiteral("form_acc_related"));
    Opportunity o;
    o.oForm = &form;
    boxes::ShowOpportunity(o, boxesOf(o), 2, kBob);
    OpportunityBox& box = *form.oppBox;
    EXPECT_EQ(box.txt_opp_name->text(), QStringLiteral("改造工程"));
    // Amounts are written without needless decimals: 12.5 keeps its one, and 3 is shown as 3, not
    // as 3.0.
    EXPECT_EQ(box.txt_opp_revenue->text(), QStringLiteral("12.5"));
    EXPECT_EQ(box.txt_opp_revenue2->text(), QStringLiteral("3"));
    EXPECT_EQ(box.cbo_opp_probability->currentText(), QStringLiteral("50%"));
    EXPECT_EQ(box.dt_opp_enddate->date(), QDate(2007, 6, 30));
    // Shows that the picker does have a text for a stored date, which gives the blank check
    // further down its meaning.
    EXPECT_FALSE(showsBlank(box.dt_opp_enddate));

    boxes::ShowOpportunity(o, boxesOf(o), 3, kBob); // Null amounts, probability and end date
    EXPECT_EQ(box.txt_opp_revenue->text(), QStringLiteral("0"));
    EXPECT_EQ(box.cbo_opp_probability->currentText(), QStringLiteral("0%"));
    EXPECT_TRUE(showsBlank(box.dt_opp_enddate));
    EXPECT_EQ(box.txt_opp_name->text(), QString());

    // Id 0 asks for an empty opportunity: the box then holds id 0, and the amount reads 0 instead
    // of staying empty.
    boxes::ShowOpportunity(o, boxesOf(o), 0, kBob);
    EXPECT_EQ(box.shownId(), 0);
    EXPECT_EQ(box.txt_opp_revenue2->text(), QStringLiteral("0"));
}

TEST_F(RecordLoadTest, TaskTimesFlagsAndTheEmptyItem) {
    struct Case {
        const char* time;
        const char* text;
    };
    // The hour without a leading zero, the minute in two digits.
    const Case cases[] = {{"1899-12-30 09:05:00", "9:05"},  {"1899-12-30 01:47:00", "1:47"},
                          {"1899-12-30 00:00:00", "0:00"},  {"1899-12-30 10:00:00", "10:00"},
                          {"1899-12-30 20:01:00", "20:01"}, {"1899-12-30 20:09:00", "20:09"},
                          {"1899-12-30 14:30:00", "14:30"}};
    TestRelatedForm form(QStringLiteral("form_opp_related"));
    Task t;
    t.oForm = &form;
    // Each case gets an item of its own, ids 1 to 7, so the time shown must come from the row just
    // inserted.
    int id = 1;
    for (const Case& c : cases) {
        task(kAnna, id, QStringLiteral("2007-04-02 00:00:00"), QStringLiteral("事项"),
             QLatin1String(c.time));
        // The item inserted above and the one shown here have the same id, as id++ moves on only
        // after its old value is passed.
        boxes::ShowTask(t, boxesOf(t), id++, kAnna);
        EXPECT_EQ(form.tasBox->cbo_sch_time->currentText(), QLatin1String(c.text)) << c.time;
    }
    // Without a WHERE this changes all seven items; item 1 is the one looked at. The -1 is not
    // zero and yet must leave its box unticked, while the 1 in tas_closed ticks its own.
    exec(QStringLiteral("UPDATE tasks SET tas_remind = -1, tas_closed = 1, tas_outlay = 12.5"));
    boxes::ShowTask(t, boxesOf(t), 1, kAnna);
    TaskBox& box = *form.tasBox;
    EXPECT_FALSE(box.chk_sch_remind->isChecked()); // only 1 ticks a box
    EXPECT_TRUE(box.chk_sch_completed->isChecked());
    EXPECT_EQ(box.txt_sch_outlay->text(), QStringLiteral("12.5"));

    // The empty item takes its date and time from the clock, 11 April at 10:00, and must lose the
    // outlay of 12.5 and the completed tick shown just before.
    boxes::ShowTask(t, boxesOf(t), 0, kAnna);
    EXPECT_EQ(box.txt_sch_subject->text(), QString());
    EXPECT_EQ(box.DT_sch_date->date(), kToday.date());
    EXPECT_EQ(box.cbo_sch_time->currentText(), QStringLiteral("10:00"));
    EXPECT_EQ(box.txt_sch_outlay->text(), QStringLiteral("0"));
    EXPECT_FALSE(box.chk_sch_completed->isChecked());
    EXPECT_FALSE(box.chk_sch_nextdate->isChecked());
    // With no next date chosen its two fields are disabled, though the time in them is already
    // filled in.
    EXPECT_FALSE(box.DT_sch_nextdate->isEnabled());
    EXPECT_FALSE(box.cbo_sch_nexttime->isEnabled());
    EXPECT_EQ(box.cbo_sch_nexttime->currentText(), QStringLiteral("10:00"));

    // The next plan's time is the present one, written the same way.
    clock.set(QDateTime(kToday.date(), QTime(1, 47, 20), Qt::UTC));
    // Item 1 is stored with 9:05, so 1:47 can only come from the clock; its 20 seconds are
    // dropped.
    boxes::ShowTask(t, boxesOf(t), 1, kAnna);
    EXPECT_EQ(box.cbo_sch_nexttime->currentText(), QStringLiteral("1:47"));
}

// Member files leave optional columns of a schedule item Null (no time of day, no closing date
// when it does not repeat, no reminder yet ...): the item loads whole, without an error report.
TEST_F(RecordLoadTest, TaskNullsInShownColumnsAreNoError) {
    // Item 1 is filled and shown first, item 2 is nearly all Null and shown right after it in the
    // same box, so a value that stays behind is seen.
    task(kAnna, 1, QStringLiteral("2007-04-02 00:00:00"), QStringLiteral("先前"));
    task(kAnna, 2, QStringLiteral("2007-04-05 00:00:00"), QStringLiteral("可空"));
    // Gives item 1 ticks and an outlay of 7 where item 2 must show none and 0; with zeros here, a
    // leftover would look like a default.
    exec(QStringLiteral("UPDATE tasks SET tas_remind = 1, tas_closed = 1, tas_private = 1, "
                        "tas_outlay = 7 WHERE tas_id = 1"));
    exec(QStringLiteral("UPDATE tasks SET tas_time = NULL, tas_outlay = NULL, tas_private = NULL, "
                        "tas_remind = NULL, tas_closed = NULL, tas_again = NULL, "
                        "tas_cycle = NULL, tas_closedate = NULL, tas_create_date = NULL, "
                        "tas_recent_contact_date = NULL, tas_last_remind_date = NULL, "
                        "tas_description = '新' WHERE tas_id = 2"));
    TestRelatedForm form(QStringLiteral("form_acc_related"));
    Task t;
    t.oForm = &form;
    boxes::ShowTask(t, boxesOf(t), 1, kAnna);
    boxes::ShowTask(t, boxesOf(t), 2, kAnna);
    EXPECT_TRUE(reportTags().isEmpty());
    EXPECT_TRUE(t.ErrMsg.isEmpty());
    // Every column is the new item's: nothing of the item shown before stays.
    TaskBox& box = *form.tasBox;
    EXPECT_EQ(box.txt_sch_subject->text(), QStringLiteral("可空"));
    EXPECT_EQ(box.DT_sch_date->date(), QDate(2007, 4, 5));
    EXPECT_EQ(box.cbo_sch_time->currentText(), QString()); // no time of day: an empty box
    // An invalid time keeps a missing time of day apart from midnight, which is a real one and is
    // shown as 0:00.
    EXPECT_FALSE(t.TaskTime.isValid());
    EXPECT_EQ(box.txt_sch_outlay->text(), QStringLiteral("0"));
    EXPECT_FALSE(box.chk_sch_remind->isChecked());
    EXPECT_FALSE(box.chk_sch_completed->isChecked());
    EXPECT_FALSE(box.chk_sch_private->isChecked());
    EXPECT_EQ(box.rtxt_sch_memo->toPlainText(), QStringLiteral("新"));
    EXPECT_EQ(t.Again, 0);
    EXPECT_EQ(t.Cycle, 0);
    // Null dates load as invalid ones. TaskDate is left out because this item still has its date;
    // that case follows below.
    for (const QDateTime& date : {t.CloseDate, t.CreateDate, t.RCDate, t.Task_last_remind_date})
        EXPECT_FALSE(date.isValid());

    // An item without a date shows an empty date box, as the grid's empty date column does:
    // neither today's date nor the previous item's. The next item with a date shows it again.
    exec(QStringLiteral("UPDATE tasks SET tas_date = NULL WHERE tas_id = 2"));
    // Showing item 1 in between puts 2 April back into the picker, so the blank must be made when
    // the undated item is shown.
    boxes::ShowTask(t, boxesOf(t), 1, kAnna);
    boxes::ShowTask(t, boxesOf(t), 2, kAnna);
    EXPECT_TRUE(reportTags().isEmpty());
    EXPECT_FALSE(t.TaskDate.isValid());
    EXPECT_TRUE(showsBlank(box.DT_sch_date));
    boxes::ShowTask(t, boxesOf(t), 1, kAnna);
    EXPECT_EQ(box.DT_sch_date->date(), QDate(2007, 4, 2));
    // The text is checked besides the date, since a picker can hold the right date and still look
    // empty.
    EXPECT_EQ(box.DT_sch_date->text(), QStringLiteral("2007-4-2"));
}

TEST_F(RecordLoadTest, DocumentDatesAndACollectedFailure) {
    insert(QStringLiteral("documents"), {{"doc_e_email", kAnna},
                                         {"doc_id", 4},
                                         {"doc_name", QStringLiteral("合同.doc")},
                                         {"doc_create_date", "2007-03-01 09:05:00"}});
    insert(QStringLiteral("documents"), {{"doc_e_email", kAnna}, {"doc_id", 5}});
    TestRelatedForm form(QStringLiteral("form_acc_related"));
    document d;
    d.oForm = &form;
    boxes::ShowDocument(d, boxesOf(d), 4, kAnna);
    // Month, day and hour lose their leading zeros, minutes and seconds keep two digits:
    // 2007-03-01 09:05:00 becomes 2007-3-1 9:05:00.
    EXPECT_EQ(form.docBox->txt_doc_createdate->text(), QStringLiteral("2007-3-1 9:05:00"));
    boxes::ShowDocument(d, boxesOf(d), 5, kAnna);
    EXPECT_FALSE(d.CreatDate.isValid());
    EXPECT_FALSE(d.DocRecentEditDate.isValid());
    EXPECT_EQ(form.docBox->txt_doc_createdate->text(), QString());

    // Without its table the query itself fails, which is not the same as finding no row. The
    // database is the test's own copy, so the name need not be put back.
    exec(QStringLiteral("ALTER TABLE documents RENAME TO documents_gone"));
    d.ID = 4;
    // A failed load is told in three ways: the return value, the text left in ErrMsg, and one
    // report under the method's tag.
    EXPECT_FALSE(d.GetById(kAnna));
    EXPECT_TRUE(d.ErrMsg.startsWith(QStringLiteral("GetById出错，原因可能是")));
    EXPECT_EQ(reportTags(), QStringList{QStringLiteral("err_GetById")});
}

// An empty document grid shows an empty document in its tab: empty texts and today's date as the
// creation date, as the other kinds' empty tabs show today in their date boxes; nothing of the
// document shown before stays.
TEST_F(RecordLoadTest, AnEmptyDocumentTabShowsTodayAsCreationDate) {
    // Fills each text that the empty tab must clear, and a creation date in another year, so that
    // anything left over differs from what is expected.
    insert(QStringLiteral("documents"), {{"doc_e_email", kAnna},
                                         {"doc_id", 4},
                                         {"doc_name", QStringLiteral("合同.doc")},
                                         {"doc_path", QStringLiteral("C:\\合同.doc")},
                                         {"doc_tag", QStringLiteral("合同")},
                                         {"doc_description", QStringLiteral("说明")},
                                         {"doc_create_date", "2006-12-31 23:59:59"}});
    TestRelatedForm form(QStringLiteral("form_acc_related"));
    document d;
    d.oForm = &form;
    boxes::ShowDocument(d, boxesOf(d), 4, kAnna);
    DocumentBox& box = *form.docBox;
    EXPECT_EQ(box.txt_doc_createdate->text(), QStringLiteral("2006-12-31 23:59:59"));
    boxes::ShowDocument(d, boxesOf(d), 0, kAnna);
    // Today is written as a date alone, while the stored creation date above is shown with its
    // time.
    EXPECT_EQ(box.txt_doc_createdate->text(), QStringLiteral("2007-4-11"));
    for (const QString& text : {box.txt_doc_name->text(), box.txt_doc_path->text(),
                                box.cbo_doc_tag->currentText(), box.rtxt_doc_memo->toPlainText()})
        EXPECT_TRUE(text.isEmpty()) << text.toStdString();
    EXPECT_TRUE(reportTags().isEmpty());
}

TEST_F(RecordLoadTest, AccountFailureIsReportedUnderItsObjectTag) {
    // The views go before the rename, because SQLite by default reads through the views when it
    // renames a table and carries the new name into those that use it.
    exec(QStringLiteral("DROP VIEW que_opp_acc"));
    exec(QStringLiteral("DROP VIEW que_accounts_tasks"));
    exec(QStringLiteral("DROP VIEW que_contacts_accounts"));
    exec(QStringLiteral("ALTER TABLE accounts RENAME TO accounts_gone"));
    Account a;
    a.ID = 5;
    EXPECT_FALSE(a.GetById(kAnna));
    // Unlike the document's report, the account's tag starts with the name of the object, and its
    // ErrMsg stays empty.
    EXPECT_EQ(reportTags(), QStringList{QStringLiteral("Account Object err_GetById")});
    EXPECT_TRUE(a.ErrMsg.isEmpty());
}

TEST_F(RecordLoadTest, ContactWithItsAccountRoleAndRelation) {
    insert(QStringLiteral("contacts"), {{"con_e_email", kAnna},
                                        {"con_id", 8},
                                        {"con_lastname", QStringLiteral("王五")},
                                        {"con_title", QStringLiteral("先生")},
                                        {"con_department_title", QStringLiteral("采购部经理")}});
    // Contact 9 serves twice: as the current contact that 8 is related to, and later as a contact
    // without an account.
    insert(QStringLiteral("contacts"), {{"con_e_email", kAnna}, {"con_id", 9}});
    insert(QStringLiteral("accounts"), {{"acc_e_email", kAnna},
                                        {"acc_id", 5},
                                        {"acc_name", QStringLiteral("东方公司")},
                                        {"acc_address", QStringLiteral("北京")}});
    // The contact's row does not name its account; this link does, and the account's name and
    // address shown below come through it.
    link(QStringLiteral("accounts_contacts"), "acc_id1", 5, "con_id1", 8, kAnna);
    insert(QStringLiteral("contacts_contacts"),
           {{"e_email", kAnna}, {"con_id1", 9}, {"con_id2", 8}, {"con_relation", "同事"}});

    TestRelatedForm form(QStringLiteral("form_con_related"));
    Contact c;
    c.oForm = &form;
    // The relation is looked up between the current contact and the one shown, so the current id
    // and e-mail are set before the call.
    g_CurConID = 9;
    g_CurConEmail = kAnna;
    boxes::ShowContact(c, boxesOf(c), 8, kAnna,
                       true); // the link row names the current contact first
    ContactBox& box = *form.conBox;
    EXPECT_EQ(box.txt_con_name->text(), QStringLiteral("王五"));
    EXPECT_EQ(box.txt_con_title->text(), QStringLiteral("采购部经理")); // not the title
    EXPECT_EQ(box.txt_con_account->text(), QStringLiteral("东方公司"));
    EXPECT_EQ(box.txt_con_accaddr->text(), QStringLiteral("北京"));
    EXPECT_EQ(box.txt_con_part->text(), QStringLiteral("同事"));
    EXPECT_EQ(box.shownId(), 8);
    // Besides the account's name the box keeps its id, 5, taken from the linked account.
    EXPECT_EQ(box.accountId(), 5);

    boxes::ShowContact(c, boxesOf(c), 9, kAnna, false); // no account: id 0 and empty texts
    // Contact 8 was loaded into the same object just before, so account 5 must not stay with
    // contact 9.
    EXPECT_EQ(c.Account().ID, 0);
    EXPECT_EQ(box.txt_con_account->text(), QString());
    EXPECT_FALSE(c.CreateDate.isValid());
    EXPECT_FALSE(c.Birthday.isValid());

    g_CurOppID = 3;
    g_CurOppEmail = kAnna;
    c.ID = 8;
    // Having no role is no failure: the contact is found, the call returns true and the role is
    // empty.
    EXPECT_TRUE(c.GetByIdEx(3, 1, kAnna)); // no opportunity link: no role
    EXPECT_EQ(c.PartInOpp, QString());

    // An empty contacts tab on the accounts' related form shows the current account.
    TestRelatedForm accForm(QStringLiteral("form_acc_related"));
    // The same object moves to another form; boxesOf follows oForm, so the next show fills the
    // boxes of accForm.
    c.oForm = &accForm;
    g_CurAccID = 5;
    boxes::ShowContact(c, boxesOf(c), 0, kAnna, false);
    EXPECT_EQ(accForm.conBox->txt_con_account->text(), QStringLiteral("东方公司"));
    EXPECT_EQ(accForm.conBox->txt_con_name->text(), QString());
    // An empty contact takes the present moment, time included, whereas the Null dates of stored
    // contact 9 loaded as invalid.
    EXPECT_EQ(c.RCDate, kNow);
    // These globals outlive the test, so the ids and both e-mails are cleared for the tests that
    // follow.
    g_CurConID = g_CurOppID = g_CurAccID = 0;
    g_CurConEmail.clear();
    g_CurOppEmail.clear();
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

TEST_F(RecordLoadTest, HistoryTextLayout) {
    task(kAnna, 1, QStringLiteral("2007-04-02 00:00:00"), QStringLiteral("早"),
         QStringLiteral("1899-12-30 09:05:00"));
    task(kAnna, 2, QStringLiteral("2007-04-02 00:00:00"), QStringLiteral("晚"),
         QStringLiteral("1899-12-30 15:30:00"));
    // Item 2 loses its tag and description, to show what an entry looks like without them.
    exec(
        QStringLiteral("UPDATE tasks SET tas_tag = NULL, tas_description = NULL WHERE tas_id = 2"));
    link(QStringLiteral("opportunities_tasks"), "opp_id1", 3, "tas_id1", 1, kAnna);
    link(QStringLiteral("opportunities_tasks"), "opp_id1", 3, "tas_id1", 2, kAnna);
    const QString sep = QStringLiteral("===================\r\n\r\n");
    // Both items are on 2 April, so the time decides and 15:30 comes before 9:05. An entry has
    // date, time and tag on its first line, then the subject, then the description. A Null tag
    // still leaves its comma and a Null description an empty line. The time has seconds here,
    // unlike in the task box.
    EXPECT_EQ(TaskHistoryText(Kind::Opportunity, 3, kAnna),
              QStringLiteral("2007-4-2,15:30:00,\r\n晚\r\n\r\n") + sep +
                  QStringLiteral("2007-4-2,9:05:00,拜访\r\n早\r\n说明\r\n") + sep);
    // Bob has no link with opportunity 3, so there is no text at all, not even a separator.
    EXPECT_EQ(TaskHistoryText(Kind::Opportunity, 3, kBob), QString());
}

TEST_F(RecordLoadTest, AFormWithoutTheBoxFailsToTheCaller) {
    // With false the form still counts as one that has record boxes, but its accountBox gives
    // null.
    TestRelatedForm bare(QStringLiteral("form_doc_related"), false);
    Account a;
    // With oForm null, boxesOf gives null, and the show must throw even for the empty account of
    // id 0.
    EXPECT_THROW(boxes::ShowAccount(a, boxesOf(a), 0, kAnna, false), ComError); // no form attached
    a.oForm = &bare;
    // A try block instead of EXPECT_THROW, because the number in the exception is checked too;
    // FAIL covers the case that nothing is thrown.
    try {
        boxes::ShowAccount(a, boxesOf(a), 0, kAnna, false);
        FAIL() << "showing into a missing box must fail";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), 438);
    }
}

} // namespace
