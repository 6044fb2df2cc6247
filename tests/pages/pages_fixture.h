/*
 * Stores a fixed set of members, accounts, tasks, opportunities and link rows before each test,
 * then gives the tests access to the account forms that read them. The constructor writes the rows
 * through the helpers of PageTest, so a test body starts with the data in place. An id is unique
 * only within one member, so a record is identified by e-mail and id together, and a link row
 * joins two ids under the one e-mail it carries. The values are picked so that a query that drops
 * the e-mail, matches part of a tag or mishandles a quote gives a visibly different result.
 */
#pragma once

#include "page_fixture.h"
#include "pages/accounts/acckind.h"
#include "pages/accounts/form_acc_all.h"
#include "pages/accounts/form_acc_left.h"
#include "pages/accounts/form_acc_top.h"
#include "pages/common/linklabel.h"
#include "pages/common/listoperations.h"

#include <QRegularExpression>
#include <QTreeWidget>

// The accounts, schedule items and opportunities of two members whose account ids overlap, one
// with an apostrophe in the e-mail, and a third member without accounts.
class AccountPagesTest : public PageTest {
protected:
    // Seeding in the constructor puts the rows in place before a derived fixture's constructor
    // runs, so that one can add to them. It must avoid the ids used here for the same member.
    AccountPagesTest() { seed(); }

    void account(const QString& email, int id, const RowValues& more) {
        record(Kind::Account, email, id, more);
    }

    void seed() {
        members({kAnna, kBob, kCarl});

        // The tag column holds a comma-separated list, and 大客户 is its second entry. Matching whole
        // entries finds this account and bob's 1; matching plain text would also find anna's 2,
        // whose single tag 超大客户 contains those characters.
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
        // The comma and double quotes in the name and the CR LF in the address are the characters
        // that need quoting in comma-separated text.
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
        // In SQL a null column satisfies neither = nor <>, so a condition on any of the columns
        // left out here passes over this account.
        account(kAnna, 3, {{"acc_create_date", at(2007, 3, 1)}}); // Null name and values
        // Has the id of anna's first account, and shares its importance, province and type. The
        // apostrophes in name and industry would end an SQL string literal unless doubled or
        // bound.
        account(kBob, 1,
                {{"acc_name", "O'Neil Ltd"},
                 {"acc_important", "重要"},
                 {"acc_relation", "合作伙伴"},
                 {"acc_industry", "O'Reilly 行业"},
                 {"acc_province", "北京"},
                 {"acc_type", "民营企业"},
                 {"acc_tag", "大客户"},
                 {"acc_create_date", at(2007, 4, 2)}});
        // The first character takes two UTF-16 units, so the name's 7 characters have a QString
        // length of 8. The name contains 北京 but the province is 广东, which separates a search by
        // name from one by province.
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
        // One minute before midnight, so a day's range has to reach its very end to include this
        // item.
        insert(QStringLiteral("tasks"), {{"tas_e_email", kBob},
                                         {"tas_id", 1},
                                         {"tas_date", at(2007, 4, 11, 23, 59)},
                                         {"tas_outlay", Variant::currency(7)}});
        // No link of bob's own names this item. Its large cost makes a wrong match obvious: anna's
        // account 1 would show 1150.5 instead of 150.5.
        insert(QStringLiteral("tasks"), {{"tas_e_email", kBob},
                                         {"tas_id", 3},
                                         {"tas_date", at(2007, 4, 11)},
                                         {"tas_outlay", Variant::currency(1000)}});
        link(QStringLiteral("accounts_tasks"), "acc_id1", 1, "tas_id1", 1, kAnna);
        link(QStringLiteral("accounts_tasks"), "acc_id1", 2, "tas_id1", 2, kAnna);
        // The same pair of ids as anna's first link; only the e-mail tells the two rows apart.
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
        // Weighted like the others this is worth 99 x 1 at 100% = 99, which would raise the 1000
        // of anna's account 1 to 1099 if her link reached it.
        insert(QStringLiteral("opportunities"), {{"opp_e_email", kBob},
                                                 {"opp_id", 2},
                                                 {"opp_estimate_sale", Variant::currency(99)},
                                                 {"opp_sale", Variant::currency(1)},
                                                 {"opp_succeed_probability", 100}});
        link(QStringLiteral("opportunities_accounts"), "opp_id1", 1, "acc_id1", 1, kAnna);
        link(QStringLiteral("opportunities_accounts"), "opp_id1", 1, "acc_id1", 1, kBob);
        link(QStringLiteral("opportunities_accounts"), "opp_id1", 2, "acc_id1", 1, kAnna);
    }

    form_acc_all& list() { return formOf<form_acc_all>(FormId::form_acc_all); }
    form_acc_left& left() { return formOf<form_acc_left>(FormId::form_acc_left); }
    form_acc_top& top() { return formOf<form_acc_top>(FormId::form_acc_top); }

    // The listed accounts as "e-mail/id", in list order.
    QStringList listed() { return listedRows(*list().Adodc1, Kind::Account); }
};
