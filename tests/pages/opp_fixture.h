#pragma once

#include "pages/opportunities/form_opp_all.h"
#include "pages/opportunities/form_opp_left.h"
#include "pages/opportunities/form_opp_top.h"
#include "pages/opportunities/oppkind.h"
#include "pages_fixture.h"

// A copy of the supplied team database with the opportunities of two members whose ids overlap
// (one with an apostrophe in the e-mail) and a third member without any; their schedule items,
// contacts, accounts and documents, linked to the opportunities; today is Wednesday 2007-04-11
// 10:00. The opportunity forms are registered on a host widget, dialogs are faked and progress
// is recorded.
class OpportunityPagesTest : public ::testing::Test {
protected:
    OpportunityPagesTest()
        : clock(QDateTime(QDate(2007, 4, 11), QTime(10, 0), Qt::UTC))
        , conn(Connection::open(db.path())) {
        g_OppCaption = QStringLiteral("项目");
        g_SchCaption = QStringLiteral("日程");
        g_SelectScope = 0;
        g_SelectEmail.clear();
        g_SelectName.clear();
        g_RelatedPage = 0;
        g_PageNo = 0;
        g_CurOppID = 0;
        g_CurOppName.clear();
        g_CurOppEmail.clear();
        for (int kind = 1; kind <= 5; ++kind) {
            FieldsOfKind(kind)->clear();
            FieldsOfKind(kind)->GetMySetting(kind);
        }
        g_History.Init();
        pageForms().clear();
        host.resize(1100, 700);
        pageForms().setHost(&host);
        RegisterPageForms();
        seed();
    }
    ~OpportunityPagesTest() override { pageForms().clear(); }

    void exec(const QString& sql, const Params& params = {}) { conn->execute(sql, params); }
    qint64 count(const QString& sql, const Params& params = {}) {
        return conn->scalar(sql, params).toLong();
    }
    void insert(const QString& table, const QList<std::pair<const char*, Variant>>& values) {
        insertRow(*conn, table, values);
    }
    static Variant at(int y, int m, int d, int h = 0, int min = 0) {
        return Variant(QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC));
    }
    static Variant money(const char* text) {
        return Variant::currencyUnits(qRound64(QByteArray(text).toDouble() * 10000));
    }

    void opportunity(const QString& email, int id,
                     const QList<std::pair<const char*, Variant>>& more) {
        QList<std::pair<const char*, Variant>> values{
            {"opp_e_email", email},
            {"opp_id", id},
            {"opp_e_name", email == kAnna ? QStringLiteral("安娜") : QStringLiteral("欧布莱恩")}};
        values += more;
        insert(QStringLiteral("opportunities"), values);
    }
    void task(const QString& email, int id, const Variant& date, const Variant& outlay) {
        // Every column that a schedule item needs to be shown, as the import writes them.
        insert(QStringLiteral("tasks"), {{"tas_e_email", email},
                                         {"tas_id", id},
                                         {"tas_subject", QStringLiteral("日程%1").arg(id)},
                                         {"tas_date", date},
                                         {"tas_time", at(1899, 12, 30, 9, 30)},
                                         {"tas_closedate", date},
                                         {"tas_create_date", date},
                                         {"tas_recent_contact_date", date},
                                         {"tas_last_remind_date", date},
                                         {"tas_private", 0},
                                         {"tas_remind", 0},
                                         {"tas_closed", 0},
                                         {"tas_again", 0},
                                         {"tas_cycle", 0},
                                         {"tas_outlay", outlay}});
    }
    void link(const QString& table, const char* first, int firstId, const char* second,
              int secondId, const QString& email,
              const QList<std::pair<const char*, Variant>>& more = {}) {
        QList<std::pair<const char*, Variant>> values{
            {"e_email", email}, {first, firstId}, {second, secondId}};
        values += more;
        insert(table, values);
    }

    void seed() {
        insert(QStringLiteral("employees"), {{"e_email", kAnna}, {"e_name", "安娜"}});
        insert(QStringLiteral("employees"), {{"e_email", kBob}, {"e_name", "欧布莱恩"}});
        insert(QStringLiteral("employees"), {{"e_email", kCarl}, {"e_name", "卡尔"}});

        opportunity(kAnna, 1,
                    {{"opp_subject", "华联扩建"},
                     {"opp_important", "重要"},
                     {"opp_type", "新客户开发"},
                     {"opp_succeed_probability", 50},
                     {"opp_industry", "制造业"},
                     {"opp_province", "北京"},
                     {"opp_phase", "初步接洽"},
                     {"opp_tag", "重点项目,年度目标"},
                     {"opp_estimate_sale", money("12.5")},
                     {"opp_sale", money("2")},
                     {"opp_create_date", at(2007, 4, 11, 15, 30)},
                     {"opp_die_date", at(2007, 4, 20)},
                     {"opp_recent_contact_date", at(2007, 4, 9, 8, 15)}});
        opportunity(kAnna, 2,
                    {{"opp_subject", "上海,\"联合\"改造"},
                     {"opp_important", "一般"},
                     {"opp_type", "续约"},
                     {"opp_succeed_probability", 20},
                     {"opp_industry", "服务业"},
                     {"opp_province", "上海"},
                     {"opp_phase", "方案报价"},
                     {"opp_tag", "重点项目x"},
                     {"opp_estimate_sale", money("99999999.9999")},
                     {"opp_sale", money("0.0001")},
                     {"opp_create_date", at(2007, 4, 10, 9, 0)},
                     // Closing late on the day: the day's row counts it.
                     {"opp_die_date", at(2007, 4, 11, 18, 0)}});
        opportunity(kAnna, 3, {{"opp_create_date", at(2007, 3, 1)}}); // Null values
        opportunity(kBob, 1,
                    {{"opp_subject", "O'Neil 软件"},
                     {"opp_important", "重要"},
                     {"opp_type", "新客户开发"},
                     {"opp_succeed_probability", 50},
                     {"opp_industry", "O'Reilly 行业"},
                     {"opp_province", "北京"},
                     {"opp_phase", "初步接洽"},
                     {"opp_tag", "年度目标"},
                     {"opp_estimate_sale", money("0.0001")},
                     {"opp_create_date", at(2007, 4, 2)},
                     {"opp_die_date", at(2007, 5, 1)}});
        opportunity(kBob, 2,
                    {{"opp_subject", QStringLiteral("𠀀记 分店")}, // a character outside GBK
                     {"opp_important", "一般"},
                     {"opp_type", "续约"},
                     {"opp_succeed_probability", 0},
                     {"opp_industry", "制造业"},
                     {"opp_province", "广东"},
                     {"opp_create_date", at(2006, 12, 24)}});

        // Schedule items with costs that add up only when kept exact; ids overlap between the
        // members, and anna's link to item 3, which only bob has, counts for nobody.
        task(kAnna, 1, at(2007, 4, 11, 9), money("0.1"));
        task(kAnna, 2, at(2007, 4, 12), money("0.2"));
        task(kAnna, 4, at(2007, 3, 5), Variant());
        task(kBob, 1, at(2007, 4, 11, 23, 59), money("99999999.9999"));
        task(kBob, 3, at(2007, 4, 11), money("1000"));
        task(kBob, 2, at(2007, 4, 13), money("0.0001"));
        link(QStringLiteral("opportunities_tasks"), "opp_id1", 1, "tas_id1", 1, kAnna);
        link(QStringLiteral("opportunities_tasks"), "opp_id1", 1, "tas_id1", 2, kAnna);
        link(QStringLiteral("opportunities_tasks"), "opp_id1", 1, "tas_id1", 3, kAnna);
        link(QStringLiteral("opportunities_tasks"), "opp_id1", 2, "tas_id1", 4, kAnna);
        link(QStringLiteral("opportunities_tasks"), "opp_id1", 1, "tas_id1", 1, kBob);
        link(QStringLiteral("opportunities_tasks"), "opp_id1", 1, "tas_id1", 2, kBob);

        // Contacts, accounts and documents of anna's opportunity 1, and one of bob's with the
        // same ids.
        insert(QStringLiteral("accounts"),
               {{"acc_e_email", kAnna}, {"acc_id", 1}, {"acc_name", "北京华联"}});
        insert(QStringLiteral("accounts"),
               {{"acc_e_email", kBob}, {"acc_id", 1}, {"acc_name", "O'Neil Ltd"}});
        insert(QStringLiteral("contacts"),
               {{"con_e_email", kAnna}, {"con_id", 1}, {"con_lastname", "王经理"}});
        link(QStringLiteral("accounts_contacts"), "acc_id1", 1, "con_id1", 1, kAnna);
        insert(QStringLiteral("contacts"),
               {{"con_e_email", kAnna}, {"con_id", 2}, {"con_lastname", "李工"}});
        insert(QStringLiteral("contacts"),
               {{"con_e_email", kBob}, {"con_id", 1}, {"con_lastname", "Mr O'Neil"}});
        insert(QStringLiteral("documents"),
               {{"doc_e_email", kAnna}, {"doc_id", 1}, {"doc_name", "报价单"}});
        link(QStringLiteral("opportunities_accounts"), "opp_id1", 1, "acc_id1", 1, kAnna,
             {{"acc_part_in_opp", "最终用户"}});
        link(QStringLiteral("opportunities_accounts"), "opp_id1", 1, "acc_id1", 1, kBob);
        link(QStringLiteral("opportunities_contacts"), "opp_id1", 1, "con_id1", 1, kAnna,
             {{"con_part_in_opp", "决策人"}});
        link(QStringLiteral("opportunities_contacts"), "opp_id1", 1, "con_id1", 2, kAnna);
        // A link to a contact that anna does not have: counted, not listed.
        link(QStringLiteral("opportunities_contacts"), "opp_id1", 1, "con_id1", 9, kAnna);
        link(QStringLiteral("opportunities_contacts"), "opp_id1", 1, "con_id1", 1, kBob);
        link(QStringLiteral("opportunities_documents"), "opp_id1", 1, "doc_id1", 1, kAnna);
    }

    form_opp_all& list() {
        return *dynamic_cast<form_opp_all*>(pageForms().form(FormId::form_opp_all));
    }
    form_opp_left& left() {
        return *dynamic_cast<form_opp_left*>(pageForms().form(FormId::form_opp_left));
    }
    form_opp_top& top() {
        return *dynamic_cast<form_opp_top*>(pageForms().form(FormId::form_opp_top));
    }

    // Shows an opportunity page as the toolbar or a link would, with a history entry.
    void show(int page, const QString& condition = {}) {
        G_VIEW(view_mode::Record, page, condition, 0, TodayDate(), 0, g_SelectScope, g_SelectEmail);
    }

    // The listed opportunities as "e-mail/id", in list order.
    QStringList listed() {
        QStringList rows;
        const auto& rs = list().Adodc1->recordset();
        if (!rs->isOpen())
            return rows;
        const int id = rs->fieldIndex(QStringLiteral("opp_id"));
        const int email = rs->fieldIndex(QStringLiteral("opp_e_email"));
        for (int r = 0; r < rs->recordCount(); ++r)
            rows << rs->value(r, email).str() + u'/' + rs->value(r, id).str();
        return rows;
    }

    // The tags of the error reports shown so far, in order.
    QStringList reportTags() const {
        static const QRegularExpression tag(QStringLiteral("出错编号:(.*) -?\\d+\\r?\\n"));
        QStringList tags;
        for (const QString& text : dialogs.helpTexts)
            tags << tag.match(text).captured(1);
        return tags;
    }

    TeamDbFixture db;
    FakeDialogs dialogs;
    FakeUrlOpener opener;
    FixedClock clock;
    ProgressRecorder progress;
    std::shared_ptr<Connection> conn;
    QWidget host;
};
