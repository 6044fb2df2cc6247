#pragma once

#include "pages/contacts/conkind.h"
#include "pages/contacts/form_con_all.h"
#include "pages/contacts/form_con_left.h"
#include "pages/contacts/form_con_top.h"
#include "pages_fixture.h"

// The account fixture's members, accounts, schedule items and opportunities, with contacts of
// both members linked to them:
//   anna/1 张三   重要, 北京, tags "决策者,朋友", accounts 2 and 1 (its account is 1, the lowest),
//                 born 1975-04-11, created today 15:30, linked to anna's items 1, 2, bob's 3 (none)
//                 and opportunities 1 and 2 (only bob has 2)
//   anna/2 李四   一般, 上海, "决策者", account 2, born 1980-02-29, created yesterday
//   anna/3 (Null) no account, birthday 1900-01-01 (none), created 2007-03-01
//   bob/1  O'Hara 重要, 北京, "朋友", account bob/1 (industry "O'Reilly 行业"), born 1990-02-28
//                 10:00, linked to bob's item 1 and opportunity 1
//   bob/2  王五   Null importance, 广东, "影响者", account bob/2, born 1990-12-31
class ContactPagesTest : public AccountPagesTest {
protected:
    ContactPagesTest() {
        g_CurConAccID = 0;
        seedContacts();
    }

    void contact(const QString& email, int id, const RowValues& more) {
        record(Kind::Contact, email, id, more);
    }

    void seedContacts() {
        contact(kAnna, 1,
                {{"con_lastname", "张三"},
                 {"con_important", "重要"},
                 {"con_relation", "朋友"},
                 {"con_province", "北京"},
                 {"con_tag", "决策者,朋友"},
                 {"con_mobile", "13900000001"},
                 {"con_birthday", at(1975, 4, 11)},
                 {"con_create_date", at(2007, 4, 11, 15, 30)}});
        contact(kAnna, 2,
                {{"con_lastname", "李四"},
                 {"con_important", "一般"},
                 {"con_relation", "客户"},
                 {"con_province", "上海"},
                 {"con_tag", "决策者"},
                 {"con_birthday", at(1980, 2, 29)},
                 {"con_create_date", at(2007, 4, 10, 9, 0)}});
        contact(kAnna, 3, {{"con_birthday", at(1900, 1, 1)}, {"con_create_date", at(2007, 3, 1)}});
        contact(kBob, 1,
                {{"con_lastname", "O'Hara"},
                 {"con_important", "重要"},
                 {"con_relation", "朋友"},
                 {"con_province", "北京"},
                 {"con_tag", "朋友"},
                 {"con_birthday", at(1990, 2, 28, 10, 0)},
                 {"con_create_date", at(2007, 4, 2)}});
        contact(kBob, 2,
                {{"con_lastname", "王五"},
                 {"con_province", "广东"},
                 {"con_tag", "影响者"},
                 {"con_birthday", at(1990, 12, 31)},
                 {"con_create_date", at(2006, 12, 24)}});

        link(QStringLiteral("accounts_contacts"), "acc_id1", 2, "con_id1", 1, kAnna);
        link(QStringLiteral("accounts_contacts"), "acc_id1", 1, "con_id1", 1, kAnna);
        link(QStringLiteral("accounts_contacts"), "acc_id1", 2, "con_id1", 2, kAnna);
        link(QStringLiteral("accounts_contacts"), "acc_id1", 1, "con_id1", 1, kBob);
        link(QStringLiteral("accounts_contacts"), "acc_id1", 2, "con_id1", 2, kBob);

        link(QStringLiteral("contacts_tasks"), "con_id1", 1, "tas_id1", 1, kAnna);
        link(QStringLiteral("contacts_tasks"), "con_id1", 1, "tas_id1", 2, kAnna);
        link(QStringLiteral("contacts_tasks"), "con_id1", 1, "tas_id1", 3, kAnna);
        link(QStringLiteral("contacts_tasks"), "con_id1", 1, "tas_id1", 1, kBob);
        link(QStringLiteral("opportunities_contacts"), "opp_id1", 1, "con_id1", 1, kAnna);
        link(QStringLiteral("opportunities_contacts"), "opp_id1", 2, "con_id1", 1, kAnna);
        link(QStringLiteral("opportunities_contacts"), "opp_id1", 1, "con_id1", 1, kBob);
    }

    form_con_all& cons() { return formOf<form_con_all>(FormId::form_con_all); }
    form_con_left& conLeft() { return formOf<form_con_left>(FormId::form_con_left); }
    form_con_top& conTop() { return formOf<form_con_top>(FormId::form_con_top); }

    // The listed contacts as "e-mail/id", in list order.
    QStringList conListed() { return listedRows(*cons().Adodc1, Kind::Contact); }

    qint64 conFlagged(const char* column) {
        return count(QStringLiteral("SELECT COUNT(*) FROM contacts WHERE %1 <> 0")
                         .arg(QLatin1String(column)));
    }
    void markContact(const QString& email, int id) { markRecord(Kind::Contact, email, id); }
};
