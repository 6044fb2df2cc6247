#pragma once

#include "app/registration.h"
#include "core/dispatcher.h"
#include "core/fsettings.h"
#include "core/global.h"
#include "core/kind.h"
#include "core/mainwindowlogic.h"
#include "core/pagehistory.h"
#include "core/pageregistry.h"
#include "core/progress.h"
#include "pages/common/listform.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/grid/adodc.h"
#include "platform/text/codepage.h"
#include "support/fakes.h"
#include "support/rows.h"

#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <sqlite3.h>
#include <utility>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Two members whose record ids overlap, the second with an apostrophe in the e-mail, and a third
// member.
inline const QString kAnna = QStringLiteral("anna@team.example");
inline const QString kBob = QStringLiteral("o'brien@team.example");
inline const QString kCarl = QStringLiteral("carl@team.example");

// Column values of one row to insert, in order.
using RowValues = QList<std::pair<const char*, Variant>>;

class ProgressRecorder : public ProgressDisplay {
public:
    ProgressRecorder() { setProgressDisplay(this); }
    ~ProgressRecorder() override { setProgressDisplay(nullptr); }
    void ShowStatus(int total, int index) override { steps.append({total, index}); }
    QList<std::pair<int, int>> steps;
};

// What every page test starts from: a copy of the supplied team database, today Wednesday
// 2007-04-11 10:00, dialogs and the desktop's opener faked, progress recorded, no scope, page or
// current record, every kind's caption and list columns as the program sets them, and the page
// sets registered on a host widget with the panes at its corner. A derived fixture adds its
// kind's rows and forms.
class PageTest : public ::testing::Test {
protected:
    PageTest()
        : clock(QDateTime(QDate(2007, 4, 11), QTime(10, 0), Qt::UTC))
        , conn(Connection::open(db.path())) {
        g_OppCaption = QStringLiteral("项目");
        g_AccCaption = QStringLiteral("客户");
        g_ConCaption = QStringLiteral("联系人");
        g_SchCaption = QStringLiteral("日程");
        g_DocCaption = QStringLiteral("文档附件");
        // The main window sets the panes' origins from its width; a test that lays them out for
        // a width of its own (panes_test) must leave none of it to the next test.
        ApplyPaneOrigins(PaneOrigins{});
        resetState();
        InitColObj();
        g_History.Init();
        pageForms().clear();
        host.resize(1100, 700);
        pageForms().setHost(&host);
        RegisterPageForms();
    }
    ~PageTest() override {
        pageForms().clear();
        resetState();
        ApplyPaneOrigins(m_panes);
    }

    // No scope, page or current record, no web or map search address.
    static void resetState() {
        g_SelectScope = 0;
        g_SelectEmail.clear();
        g_SelectName.clear();
        g_RelatedPage = 0;
        g_PageNo = 0;
        g_SearchUrl.clear();
        g_MapUrl.clear();
        resetCurrentRecords();
    }

    void exec(const QString& sql, const Params& params = {}) { conn->execute(sql, params); }
    qint64 count(const QString& sql, const Params& params = {}) {
        return conn->scalar(sql, params).toLong();
    }
    void insert(const QString& table, const RowValues& values) { insertRow(*conn, table, values); }
    static Variant at(int y, int m, int d, int h = 0, int min = 0) {
        return Variant(QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC));
    }

    // The name the team database gives each member (any case of the e-mail).
    static QString memberName(const QString& email) {
        if (email.compare(kAnna, Qt::CaseInsensitive) == 0)
            return QStringLiteral("安娜");
        if (email.compare(kCarl, Qt::CaseInsensitive) == 0)
            return QStringLiteral("卡尔");
        return QStringLiteral("欧布莱恩");
    }
    // The members' rows in employees.
    void members(const QStringList& emails) {
        for (const QString& email : emails)
            insert(QStringLiteral("employees"),
                   {{"e_email", email}, {"e_name", memberName(email)}});
    }
    // A record of `kind` of member `email` with member id `id`, the member's name and `more`.
    void record(Kind kind, const QString& email, int id, const RowValues& more = {}) {
        const KindInfo& k = kindInfo(kind);
        const QByteArray emailColumn = k.emailColumn().toLatin1();
        const QByteArray idColumn = k.idColumn().toLatin1();
        const QByteArray nameColumn = k.column("e_name").toLatin1();
        RowValues values{{emailColumn.constData(), email},
                         {idColumn.constData(), id},
                         {nameColumn.constData(), memberName(email)}};
        values += more;
        insert(k.table, values);
    }
    // A schedule item with every column that it needs to be shown, as the import writes them.
    void shownTask(const QString& email, int id, const QString& subject, const Variant& date,
                   const Variant& outlay) {
        insert(QStringLiteral("tasks"), {{"tas_e_email", email},
                                         {"tas_id", id},
                                         {"tas_subject", subject},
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
    // A row of a link table of member `email`.
    void link(const QString& table, const char* first, int firstId, const char* second,
              int secondId, const QString& email, const RowValues& more = {}) {
        RowValues values{{"e_email", email}, {first, firstId}, {second, secondId}};
        values += more;
        insert(table, values);
    }

    // Marks a record as the check box of its list does.
    void markRecord(Kind kind, const QString& email, int id) {
        const KindInfo& k = kindInfo(kind);
        exec(QStringLiteral("UPDATE %1 SET %2 = 1 WHERE %3 = ? AND %4 = ?")
                 .arg(k.table, k.column("check"), k.emailColumn(), k.idColumn()),
             {email, id});
    }

    // Runs the list's operation `item` with the file dialog answering `name` in `dir`; returns
    // the bytes of the file `written` there (`name` when not given), empty when there is none.
    QByteArray exportFile(listpages::ListForm& list, int item, const QString& name,
                          const QString& written = {}) {
        dialogs.fileNames.push_back(dir.filePath(name));
        list.OperationChosen(item);
        QFile f(dir.filePath(written.isEmpty() ? name : written));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }
    static QByteArray gb(const QString& text) {
        return text::toCodePage(text, text::CodePage::GB18030);
    }

    template <class Form> static Form& formOf(FormId id) {
        return *dynamic_cast<Form*>(pageForms().form(id));
    }
    // Whether the form exists and is shown.
    static bool shown(FormId id) {
        auto* w = dynamic_cast<QWidget*>(pageForms().existing(id));
        return w && !w->isHidden();
    }

    // Shows a page as the toolbar or a link would, with a history entry.
    void show(int page, const QString& condition = {}, int related = 0) {
        G_VIEW(view_mode::Record, page, condition, 0, TodayDate(), related, g_SelectScope,
               g_SelectEmail);
    }

    // The rows of a list of `kind` as "e-mail/id", in list order.
    static QStringList listedRows(const Adodc& list, Kind kind) {
        QStringList rows;
        const auto& rs = list.recordset();
        if (!rs->isOpen())
            return rows;
        const KindInfo& k = kindInfo(kind);
        const int id = rs->fieldIndex(k.idColumn());
        const int email = rs->fieldIndex(k.emailColumn());
        for (int r = 0; r < rs->recordCount(); ++r)
            rows << rs->value(r, email).str() + u'/' + rs->value(r, id).str();
        return rows;
    }

    // A copy of the team database as it is now, in the log's mode as the team database always
    // is, that its user may read but not write, and that no handle of the program has open yet
    // (as at a start). Binds only an ordinary user: root writes any file.
    QString readOnlyCopy() {
        const QString path = db.folder() + QStringLiteral("/readonly.vnd");
        exec(QStringLiteral("VACUUM INTO ?"), {path});
        sqlite3* copy = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &copy), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(copy, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(copy);
        EXPECT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
        return path;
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
    QTemporaryDir dir; // for the files the pages write

private:
    // The panes' origins before the test, put back after it.
    const PaneOrigins m_panes{g_LeftL, g_LeftT, g_TopL, g_TopT, g_MainL, g_MainT, g_LowL, g_LowT};
};
