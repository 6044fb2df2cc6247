#pragma once

#include "page_fixture.h"
#include "platform/db/dialect.h"

#include <QRegularExpression>

// The account detail and related pages' tests; a namespace of their own keeps their fixtures
// apart from those of the other page tests in the same program.
namespace accrel_test {

// A list or record page of another kind that remembers the condition it was shown for.
struct ShownPage {
    int page = 0;
    QString condition;
};
inline ShownPage g_lastJump;

// The pages that the related tabs open: they remember the condition they were shown for.
class JumpList : public PageWidget<ListViewForm> {
public:
    JumpList(QWidget* parent, FormId id)
        : PageWidget(parent, id, 12600, 4410) {}
    void View(int pPageNo, const QString& pStrCondition, int, const QDateTime&, int, int,
              const QString&) override {
        g_lastJump = {pPageNo, pStrCondition};
    }
};
class JumpRecord : public PageWidget<RecordViewForm> {
public:
    JumpRecord(QWidget* parent, FormId id)
        : PageWidget(parent, id, 12600, 4410) {}
    void View(const QString& pStrCondition, int, const QDateTime&, int) override {
        g_lastJump = {g_PageNo, pStrCondition};
    }
};
class JumpMail : public PageWidget<MailViewForm> {
public:
    JumpMail(QWidget* parent, FormId id)
        : PageWidget(parent, id, 12600, 4410) {}
    void View(int pPageNo, const QString& pStrCondition, int, const QDateTime&, int) override {
        g_lastJump = {pPageNo, pStrCondition};
    }
};

template <FormId Id, class Form> void registerJump() {
    pageForms().add<Id, Form>([](QWidget* host) { return std::make_unique<Form>(host, Id); });
}

// The program's pages with those of other kinds replaced by stand-ins that remember their
// condition.
class PagesTest : public PageTest {
protected:
    PagesTest() {
        g_lastJump = {};
        registerJump<FormId::form_sch_day, JumpRecord>();
        registerJump<FormId::form_con_all, JumpList>();
        registerJump<FormId::form_opp_all, JumpList>();
        registerJump<FormId::form_doc_all, JumpList>();
        registerJump<FormId::form_email, JumpMail>();
    }
    ~PagesTest() override { g_lastJump = {}; }

    void account(int id, const QString& email, const QString& name) {
        insert(QStringLiteral("accounts"),
               {{"acc_id", id}, {"acc_e_email", email}, {"acc_name", name}});
    }
    void link(const QString& table, const char* first, int firstId, int accId,
              const QString& email) {
        PageTest::link(table, first, firstId, "acc_id1", accId, email);
    }

    template <class Form> Form* form(FormId id) {
        return dynamic_cast<Form*>(pageForms().form(id));
    }
};

// Accounts of two members with the same ids and links to each kind:
// Anna: accounts 1 "安顺科技", 2 "北辰贸易", 3 "春华文化"; Bob: accounts 2 "东方机械", 5
// "恒远物流". Anna's account 2 links her schedule items 10 and 11, her contact 20, her opportunity
// 30 and her documents 40 and 41 (41 has no documents row). Bob's account 2 links his item 10 and
// his contact 21; his contact 20 belongs to his account 5.
class AccountPagesTest : public PagesTest {
protected:
    AccountPagesTest() {
        account(1, kAnna, QStringLiteral("安顺科技"));
        account(2, kAnna, QStringLiteral("北辰贸易"));
        account(3, kAnna, QStringLiteral("春华文化"));
        account(2, kBob, QStringLiteral("东方机械"));
        account(5, kBob, QStringLiteral("恒远物流"));
        task(10, kAnna, QStringLiteral("电话回访"), QStringLiteral("2007-04-01"));
        task(11, kAnna, QStringLiteral("上门拜访"), QStringLiteral("2007-04-05"));
        task(10, kBob, QStringLiteral("寄送样品"), QStringLiteral("2007-03-20"));
        link(QStringLiteral("accounts_tasks"), "tas_id1", 10, 2, kAnna);
        link(QStringLiteral("accounts_tasks"), "tas_id1", 11, 2, kAnna);
        link(QStringLiteral("accounts_tasks"), "tas_id1", 10, 2, kBob);
        contact(20, kAnna, QStringLiteral("张三"));
        contact(20, kBob, QStringLiteral("李四"));
        contact(21, kBob, QStringLiteral("王五"));
        link(QStringLiteral("accounts_contacts"), "con_id1", 20, 2, kAnna);
        link(QStringLiteral("accounts_contacts"), "con_id1", 21, 2, kBob);
        link(QStringLiteral("accounts_contacts"), "con_id1", 20, 5, kBob);
        exec(QStringLiteral("INSERT INTO opportunities (opp_id, opp_e_email, opp_subject) "
                            "VALUES (30, ?, '办公楼项目')"),
             {kAnna});
        link(QStringLiteral("opportunities_accounts"), "opp_id1", 30, 2, kAnna);
        exec(QStringLiteral("INSERT INTO documents (doc_id, doc_e_email, doc_name, doc_path) "
                            "VALUES (40, ?, '报价单', '/nonexistent/quote.pdf')"),
             {kAnna});
        link(QStringLiteral("accounts_documents"), "doc_id1", 40, 2, kAnna);
        link(QStringLiteral("accounts_documents"), "doc_id1", 41, 2, kAnna);
    }

    void task(int id, const QString& email, const QString& subject, const QString& date) {
        shownTask(email, id, subject, date + QStringLiteral(" 00:00:00"), 0);
    }
    void contact(int id, const QString& email, const QString& name) {
        insert(QStringLiteral("contacts"),
               {{"con_id", id}, {"con_e_email", email}, {"con_lastname", name}});
    }
    // Makes the account of member `email` and id `id` the current account, as the list does.
    static void current(int id, const QString& email) {
        g_CurAccID = id;
        g_CurAccEmail = email;
    }
};

} // namespace accrel_test
