#pragma once

#include "app/registration.h"
#include "core/dispatcher.h"
#include "core/fsettings.h"
#include "core/global.h"
#include "core/pagehistory.h"
#include "core/pageregistry.h"
#include "pages/documents/dockind.h"
#include "pages/documents/form_doc_all.h"
#include "pages/documents/form_doc_detail.h"
#include "pages/documents/form_doc_left.h"
#include "pages/documents/form_doc_related.h"
#include "pages/documents/form_doc_top.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/grid/adodc.h"
#include "support/fakes.h"
#include "support/rows.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// The document pages' tests; a namespace of their own keeps their fixtures apart from those of
// the other page tests in the same program.
namespace doc_test {

// Two members whose document ids overlap; the second e-mail holds an apostrophe on purpose.
inline const QString kAnna = QStringLiteral("anna@team.example");
inline const QString kBob = QStringLiteral("o'brien@team.example");

// A copy of the supplied team database with the documents of two members and the records linked
// to them; today is 2007-04-11 10:00. Every page set is registered on a host widget, dialogs are
// faked.
class DocPagesTest : public ::testing::Test {
protected:
    DocPagesTest()
        : clock(QDateTime(QDate(2007, 4, 11), QTime(10, 0), Qt::UTC))
        , conn(Connection::open(db.path())) {
        g_DocCaption = QStringLiteral("文档附件");
        g_AccCaption = QStringLiteral("客户");
        g_SelectScope = 0;
        g_SelectEmail.clear();
        g_SelectName.clear();
        g_RelatedPage = 0;
        g_PageNo = 0;
        g_CurDocID = 0;
        g_CurDocEmail.clear();
        curName().clear();
        g_CurAccID = 0;
        g_CurAccEmail.clear();
        InitColObj();
        g_History.Init();
        pageForms().clear();
        host.resize(1100, 700);
        pageForms().setHost(&host);
        RegisterPageForms();
        seed();
    }
    ~DocPagesTest() override { pageForms().clear(); }

    static QString& curName() { return g_CurDocName; }

    void exec(const QString& sql, const Params& params = {}) { conn->execute(sql, params); }
    qint64 count(const QString& sql) { return conn->scalar(sql).toLong(); }
    void insert(const QString& table, const QList<std::pair<const char*, Variant>>& values) {
        insertRow(*conn, table, values);
    }
    static Variant at(int y, int m, int d, int h = 0, int min = 0) {
        return Variant(QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC));
    }

    void document(const QString& email, int id, const Variant& name, const Variant& tag,
                  const QList<std::pair<const char*, Variant>>& more = {}) {
        QList<std::pair<const char*, Variant>> values{
            {"doc_e_email", email},
            {"doc_id", id},
            {"doc_e_name", email == kAnna ? QStringLiteral("安娜") : QStringLiteral("欧布莱恩")},
            {"doc_name", name},
            {"doc_tag", tag}};
        values += more;
        insert(QStringLiteral("documents"), values);
    }
    void link(const QString& table, const char* first, int firstId, int docId,
              const QString& email) {
        insert(table, {{"e_email", email}, {first, firstId}, {"doc_id1", docId}});
    }

    void seed() {
        insert(QStringLiteral("employees"), {{"e_email", kAnna}, {"e_name", "安娜"}});
        insert(QStringLiteral("employees"), {{"e_email", kBob}, {"e_name", "欧布莱恩"}});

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
    template <class Form> static Form& formOf(FormId id) {
        return *dynamic_cast<Form*>(pageForms().form(id));
    }
    bool shown(FormId id) {
        auto* w = dynamic_cast<QWidget*>(pageForms().existing(id));
        return w && !w->isHidden();
    }

    // Shows a document page as the toolbar or a link would, with a history entry.
    void show(int page, const QString& condition = {}, int related = 0) {
        G_VIEW(view_mode::Record, page, condition, 0, TodayDate(), related, g_SelectScope,
               g_SelectEmail);
    }

    // The listed documents as "e-mail/id", in list order.
    QStringList listed() {
        QStringList rows;
        const auto& rs = list().Adodc1->recordset();
        if (!rs->isOpen())
            return rows;
        const int id = rs->fieldIndex(QStringLiteral("doc_id"));
        const int email = rs->fieldIndex(QStringLiteral("doc_e_email"));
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
    std::shared_ptr<Connection> conn;
    QWidget host;
};

} // namespace doc_test
