#pragma once

#include "app/registration.h"
#include "core/dispatcher.h"
#include "core/fsettings.h"
#include "core/global.h"
#include "core/pagehistory.h"
#include "core/pageregistry.h"
#include "core/progress.h"
#include "pages/accounts/acckind.h"
#include "pages/accounts/form_acc_all.h"
#include "pages/accounts/form_acc_left.h"
#include "pages/accounts/form_acc_top.h"
#include "pages/common/linklabel.h"
#include "pages/common/listoperations.h"
#include "platform/db/connection.h"
#include "platform/grid/adodc.h"
#include "support/fakes.h"
#include "support/rows.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Two members whose account ids overlap, one with an apostrophe in the e-mail, and a third
// member without accounts.
inline const QString kAnna = QStringLiteral("anna@team.example");
inline const QString kBob = QStringLiteral("o'brien@team.example");
inline const QString kCarl = QStringLiteral("carl@team.example");

class ProgressRecorder : public ProgressDisplay {
public:
    ProgressRecorder() { setProgressDisplay(this); }
    ~ProgressRecorder() override { setProgressDisplay(nullptr); }
    void ShowStatus(int total, int index) override { steps.append({total, index}); }
    QList<std::pair<int, int>> steps;
};

// A copy of the supplied team database with the accounts, schedule items and opportunities of
// two members; today is Wednesday 2007-04-11 10:00. The account forms are registered on a host
// widget, dialogs are faked and progress is recorded.
class AccountPagesTest : public ::testing::Test {
protected:
    AccountPagesTest()
        : clock(QDateTime(QDate(2007, 4, 11), QTime(10, 0), Qt::UTC))
        , conn(Connection::open(db.path())) {
        g_OppCaption = QStringLiteral("项目");
        g_AccCaption = QStringLiteral("客户");
        g_SelectScope = 0;
        g_SelectEmail.clear();
        g_SelectName.clear();
        g_RelatedPage = 0;
        g_PageNo = 0;
        g_CurAccID = 0;
        g_CurAccName.clear();
        g_CurAccEmail.clear();
        g_AccFields.clear();
        g_AccFields.GetMySetting(2);
        g_History.Init();
        pageForms().clear();
        host.resize(1100, 700);
        pageForms().setHost(&host);
        RegisterPageForms();
        seed();
    }
    ~AccountPagesTest() override { pageForms().clear(); }

    void exec(const QString& sql, const Params& params = {}) { conn->execute(sql, params); }
    qint64 count(const QString& sql) { return conn->scalar(sql).toLong(); }

    void insert(const QString& table, const QList<std::pair<const char*, Variant>>& values) {
        insertRow(*conn, table, values);
    }
    static Variant at(int y, int m, int d, int h = 0, int min = 0) {
        return Variant(QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC));
    }

    void account(const QString& email, int id, const QList<std::pair<const char*, Variant>>& more) {
        QList<std::pair<const char*, Variant>> values{
            {"acc_e_email", email},
            {"acc_id", id},
            {"acc_e_name", email == kAnna ? QStringLiteral("安娜") : QStringLiteral("欧布莱恩")}};
        values += more;
        insert(QStringLiteral("accounts"), values);
    }

    void seed() {
        insert(QStringLiteral("employees"), {{"e_email", kAnna}, {"e_name", "安娜"}});
        insert(QStringLiteral("employees"), {{"e_email", kBob}, {"e_name", "欧布莱恩"}});
        insert(QStringLiteral("employees"), {{"e_email", kCarl}, {"e_name", "卡尔"}});

        account(kAnna, 1,
                {{"acc_name", "北京华联"},
                 {"acc_important", "重要"},
                 {"acc_relation", "客户"},
                 {"acc_industry", "制造业"},
                 {"acc_province", "北京"},
                 {"acc_type", "民营企业"},
                 {"acc_tag", "重点客户,大客户"},
                 {"acc_telephone", "010-1234"},
                 {"acc_create_date", at(2007, 4, 11, 15, 30)}});
        account(kAnna, 2,
                {{"acc_name", "上海,\"联合\"公司"},
                 {"acc_important", "一般"},
                 {"acc_relation", "客户"},
                 {"acc_industry", "服务业"},
                 {"acc_province", "上海"},
                 {"acc_type", "外资企业"},
                 {"acc_tag", "超大客户"},
                 {"acc_address", "第一行\r\n第二行"},
                 {"acc_create_date", at(2007, 4, 10, 9, 0)}});
        account(kAnna, 3, {{"acc_create_date", at(2007, 3, 1)}}); // Null name and values
        account(kBob, 1,
                {{"acc_name", "O'Neil Ltd"},
                 {"acc_important", "重要"},
                 {"acc_relation", "合作伙伴"},
                 {"acc_industry", "O'Reilly 行业"},
                 {"acc_province", "北京"},
                 {"acc_type", "民营企业"},
                 {"acc_tag", "大客户"},
                 {"acc_create_date", at(2007, 4, 2)}});
        account(kBob, 2,
                {{"acc_name", QStringLiteral("𠀀记 北京分店")}, // a character outside GBK
                 {"acc_important", "一般"},
                 {"acc_relation", "客户"},
                 {"acc_industry", "制造业"},
                 {"acc_province", "广东"},
                 {"acc_type", "民营企业"},
                 {"acc_address", "A\nB"},
                 {"acc_create_date", at(2006, 12, 24)}});

        // Schedule items: anna's today and tomorrow, bob's today; a link of anna's to an item
        // that only bob has (ids are per member) counts for nobody.
        insert(QStringLiteral("tasks"), {{"tas_e_email", kAnna},
                                         {"tas_id", 1},
                                         {"tas_date", at(2007, 4, 11, 9)},
                                         {"tas_outlay", Variant::currency(150.5)}});
        insert(QStringLiteral("tasks"), {{"tas_e_email", kAnna},
                                         {"tas_id", 2},
                                         {"tas_date", at(2007, 4, 12)},
                                         {"tas_outlay", Variant::currency(20)}});
        insert(QStringLiteral("tasks"), {{"tas_e_email", kBob},
                                         {"tas_id", 1},
                                         {"tas_date", at(2007, 4, 11, 23, 59)},
                                         {"tas_outlay", Variant::currency(7)}});
        insert(QStringLiteral("tasks"), {{"tas_e_email", kBob},
                                         {"tas_id", 3},
                                         {"tas_date", at(2007, 4, 11)},
                                         {"tas_outlay", Variant::currency(1000)}});
        link(QStringLiteral("accounts_tasks"), "acc_id1", 1, "tas_id1", 1, kAnna);
        link(QStringLiteral("accounts_tasks"), "acc_id1", 2, "tas_id1", 2, kAnna);
        link(QStringLiteral("accounts_tasks"), "acc_id1", 1, "tas_id1", 1, kBob);
        link(QStringLiteral("accounts_tasks"), "acc_id1", 1, "tas_id1", 3, kAnna);

        // Opportunities: anna's 1 (1000 x 2 at 50%) and bob's 1 (10 x 3 at 10%) on the accounts
        // with id 1; anna's link to opportunity 2, which only bob has, counts for nobody.
        insert(QStringLiteral("opportunities"), {{"opp_e_email", kAnna},
                                                 {"opp_id", 1},
                                                 {"opp_estimate_sale", Variant::currency(1000)},
                                                 {"opp_sale", Variant::currency(2)},
                                                 {"opp_succeed_probability", 50}});
        insert(QStringLiteral("opportunities"), {{"opp_e_email", kBob},
                                                 {"opp_id", 1},
                                                 {"opp_estimate_sale", Variant::currency(10)},
                                                 {"opp_sale", Variant::currency(3)},
                                                 {"opp_succeed_probability", 10}});
        insert(QStringLiteral("opportunities"), {{"opp_e_email", kBob},
                                                 {"opp_id", 2},
                                                 {"opp_estimate_sale", Variant::currency(99)},
                                                 {"opp_sale", Variant::currency(1)},
                                                 {"opp_succeed_probability", 100}});
        link(QStringLiteral("opportunities_accounts"), "opp_id1", 1, "acc_id1", 1, kAnna);
        link(QStringLiteral("opportunities_accounts"), "opp_id1", 1, "acc_id1", 1, kBob);
        link(QStringLiteral("opportunities_accounts"), "opp_id1", 2, "acc_id1", 1, kAnna);
    }

    void link(const QString& table, const char* first, int firstId, const char* second,
              int secondId, const QString& email) {
        insert(table, {{"e_email", email}, {first, firstId}, {second, secondId}});
    }

    form_acc_all& list() {
        return *dynamic_cast<form_acc_all*>(pageForms().form(FormId::form_acc_all));
    }
    form_acc_left& left() {
        return *dynamic_cast<form_acc_left*>(pageForms().form(FormId::form_acc_left));
    }
    form_acc_top& top() {
        return *dynamic_cast<form_acc_top*>(pageForms().form(FormId::form_acc_top));
    }

    // Shows an account page as the toolbar or a link would, with a history entry.
    void show(int page, const QString& condition = {}) {
        G_VIEW(view_mode::Record, page, condition, 0, TodayDate(), 0, g_SelectScope, g_SelectEmail);
    }

    // The listed accounts as "e-mail/id", in list order.
    QStringList listed() {
        QStringList rows;
        const auto& rs = list().Adodc1->recordset();
        if (!rs->isOpen())
            return rows;
        const int id = rs->fieldIndex(QStringLiteral("acc_id"));
        const int email = rs->fieldIndex(QStringLiteral("acc_e_email"));
        for (int r = 0; r < rs->recordCount(); ++r)
            rows << rs->value(r, email).str() + u'/' + rs->value(r, id).str();
        return rows;
    }

    // The tags of the error reports shown so far, in order.
    QStringList reportTags() const { return dialogs.reportTags(); }

    TeamDbFixture db;
    FakeDialogs dialogs;
    FakeUrlOpener opener;
    FixedClock clock;
    ProgressRecorder progress;
    std::shared_ptr<Connection> conn;
    QWidget host;
};
