#pragma once

#include "page_fixture.h"
#include "pages/documents/dockind.h"
#include "pages/documents/form_doc_all.h"
#include "pages/documents/form_doc_detail.h"
#include "pages/documents/form_doc_left.h"
#include "pages/documents/form_doc_related.h"
#include "pages/documents/form_doc_top.h"

// The document pages' tests; a namespace of their own keeps their fixtures apart from those of
// the other page tests in the same program.
namespace doc_test {

// The documents of two members whose document ids overlap, and the records linked to them.
class DocPagesTest : public PageTest {
protected:
    DocPagesTest() { seed(); }

    static QString& curName() { return g_CurDocName; }

    void document(const QString& email, int id, const Variant& name, const Variant& tag,
                  const RowValues& more = {}) {
        RowValues values{{"doc_name", name}, {"doc_tag", tag}};
        values += more;
        record(Kind::Document, email, id, values);
    }
    void link(const QString& table, const char* first, int firstId, int docId,
              const QString& email) {
        PageTest::link(table, first, firstId, "doc_id1", docId, email);
    }

    void seed() {
        members({kAnna, kBob});

        // Tags "A" and "AB" are two tags, "a " is "A" again, "%" is a tag like any other;
        // a missing tag and an empty one are one row.
        document(kAnna, 1, QStringLiteral("报价单.doc"), QStringLiteral("A"),
                 {{"doc_path", QStringLiteral("D:\\资料\\报价单.doc")},
                  {"doc_description", QStringLiteral("给 O'Neil\\ 的报价")},
                  {"doc_create_date", at(2007, 3, 1)},
                  {"doc_recentedit_date", at(2007, 4, 2, 15, 30)}});
        document(kAnna, 2, QStringLiteral("合同.doc"), QStringLiteral("AB"));
        document(kAnna, 3, QStringLiteral("50%折扣.xls"), QStringLiteral("%"));
        document(kAnna, 4, QStringLiteral("无标签.txt"), Variant());
        document(kAnna, 5, QStringLiteral("空标签.txt"), QString());
        document(kBob, 1, QStringLiteral("方案.doc"), QStringLiteral("A"),
                 {{"doc_description", QStringLiteral("O'Neil 方案")}});
        document(kBob, 2, QStringLiteral("it's.doc"), QStringLiteral("it's"));
        document(kBob, 3, QStringLiteral("备忘.doc"), QStringLiteral("a "));

        // Records of both members with the same ids, linked to the document with id 1 of each.
        insert(QStringLiteral("accounts"),
               {{"acc_e_email", kAnna}, {"acc_id", 1}, {"acc_name", "北京华联"}});
        insert(QStringLiteral("accounts"),
               {{"acc_e_email", kAnna}, {"acc_id", 2}, {"acc_name", "上海联合"}});
        insert(QStringLiteral("accounts"),
               {{"acc_e_email", kBob}, {"acc_id", 1}, {"acc_name", "O'Neil Ltd"}});
        insert(QStringLiteral("contacts"),
               {{"con_e_email", kAnna}, {"con_id", 1}, {"con_lastname", "王明"}});
        insert(QStringLiteral("opportunities"),
               {{"opp_e_email", kBob}, {"opp_id", 1}, {"opp_subject", "扩建项目"}});
        insert(QStringLiteral("tasks"), {{"tas_e_email", kAnna},
                                         {"tas_id", 1},
                                         {"tas_subject", "送报价"},
                                         {"tas_date", at(2007, 4, 10)}});
        link(QStringLiteral("accounts_documents"), "acc_id1", 1, 1, kAnna);
        link(QStringLiteral("accounts_documents"), "acc_id1", 2, 1, kAnna);
        link(QStringLiteral("accounts_documents"), "acc_id1", 1, 1, kBob);
        link(QStringLiteral("contacts_documents"), "con_id1", 1, 1, kAnna);
        link(QStringLiteral("opportunities_documents"), "opp_id1", 1, 1, kBob);
        link(QStringLiteral("tasks_documents"), "tas_id1", 1, 1, kAnna);
    }

    form_doc_all& list() { return formOf<form_doc_all>(FormId::form_doc_all); }
    form_doc_left& left() { return formOf<form_doc_left>(FormId::form_doc_left); }
    form_doc_top& top() { return formOf<form_doc_top>(FormId::form_doc_top); }
    form_doc_detail& detail() { return formOf<form_doc_detail>(FormId::form_doc_detail); }
    form_doc_related& related() { return formOf<form_doc_related>(FormId::form_doc_related); }

    // The listed documents as "e-mail/id", in list order.
    QStringList listed() { return listedRows(*list().Adodc1, Kind::Document); }
};

} // namespace doc_test
