/*
 * Puts a small fixed data set into the copied team database before each test body runs, and gives
 * the tests short ways to reach the opportunity forms. Seeding goes through the base fixture's
 * insert helpers, so it relies on the connection that the base constructor opens. A test then
 * opens a page with show(), acts on the forms and compares the listed rows. The counts, sums and
 * export bytes that the tests expect follow from these rows and from the fixed today, 2007-04-11,
 * so changing a value here changes expectations there.
 */
#pragma once

#include "page_fixture.h"
#include "pages/common/linklabel.h"
#include "pages/common/listoperations.h"
#include "pages/opportunities/form_opp_all.h"
#include "pages/opportunities/form_opp_left.h"
#include "pages/opportunities/form_opp_top.h"
#include "pages/opportunities/oppkind.h"

#include <QRegularExpression>
#include <QTreeWidget>

// The opportunities of two members whose ids overlap (one with an apostrophe in the e-mail) and
// a third member without any; their schedule items, contacts, accounts and documents, linked to
// the opportunities.
class OpportunityPagesTest : public PageTest {
protected:
    OpportunityPagesTest() { seed(); }

    // Converts decimal text to whole units of 1/10000: "12.5" becomes 125000, "99999999.9999"
    // becomes 999999999999. Rounding, not truncating, keeps a product that lands just below a
    // whole unit from losing it. For a Null amount pass Variant() instead.
    static Variant money(const char* text) {
        return Variant::currencyUnits(qRound64(QByteArray(text).toDouble() * 10000));
    }

    // Columns not named in `more` stay out of the insert; only e-mail, id and member name are
    // always given.
    void opportunity(const QString& email, int id, const RowValues& more) {
        record(Kind::Opportunity, email, id, more);
    }
    // The one date fills the item's date, close, creation, last contact and reminder columns
    // alike.
    void task(const QString& email, int id, const Variant& date, const Variant& outlay) {
        shownTask(email, id, QStringLiteral("日程%1").arg(id), date, outlay);
    }

    void seed() {
        // Carl gets an employee row but no opportunity, so the follow-up pages show him with 0
        // while page 3 leaves him out.
        members({kAnna, kBob, kCarl});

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
        // The comma and quotes in the subject force CSV quoting. The tag only begins like one of
        // opportunity 1's, so matching by substring would count 2 where 1 is right.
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
        // Shares id, importance, type, probability and one tag with anna's opportunity 1, so
        // several statistics rows count 2. The apostrophe in the industry must be doubled in the
        // condition a row click builds.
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
        // Probability 0 is a stored value and is exported as 0, unlike a Null. The phase is left
        // out, so the blank phase row counts this one and anna's 3.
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
        // A Null cost: the only item of anna's opportunity 2, whose total must stay empty and not
        // become 0.
        task(kAnna, 4, at(2007, 3, 5), Variant());
        // One minute before midnight still belongs to today. With item 2 the sum is 999999999999 +
        // 1 units, exactly 100000000.
        task(kBob, 1, at(2007, 4, 11, 23, 59), money("99999999.9999"));
        // If links matched on the id alone, this cost would turn anna's total of 0.3 into 1000.3.
        task(kBob, 3, at(2007, 4, 11), money("1000"));
        task(kBob, 2, at(2007, 4, 13), money("0.0001"));
        // Items 1 and 2 fall in the same week, yet the weekly follow-up page must count
        // opportunity 1 once for it.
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
        // Of anna's three contact links only this one names a part.
        link(QStringLiteral("opportunities_contacts"), "opp_id1", 1, "con_id1", 1, kAnna,
             {{"con_part_in_opp", "决策人"}});
        link(QStringLiteral("opportunities_contacts"), "opp_id1", 1, "con_id1", 2, kAnna);
        // A link to a contact that anna does not have: counted, not listed.
        link(QStringLiteral("opportunities_contacts"), "opp_id1", 1, "con_id1", 9, kAnna);
        link(QStringLiteral("opportunities_contacts"), "opp_id1", 1, "con_id1", 1, kBob);
        link(QStringLiteral("opportunities_documents"), "opp_id1", 1, "doc_id1", 1, kAnna);
    }

    // The form id and the class must belong together, as formOf dereferences the result of its
    // cast.
    form_opp_all& list() { return formOf<form_opp_all>(FormId::form_opp_all); }
    form_opp_left& left() { return formOf<form_opp_left>(FormId::form_opp_left); }
    form_opp_top& top() { return formOf<form_opp_top>(FormId::form_opp_top); }

    // The listed opportunities as "e-mail/id", in list order.
    QStringList listed() { return listedRows(*list().Adodc1, Kind::Opportunity); }
};
