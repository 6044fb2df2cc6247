#pragma once

#include "core/global.h"
#include "core/pagehistory.h"
#include "core/pageregistry.h"
#include "platform/db/connection.h"
#include "support/fakes.h"
#include "support/memberfile.h"

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A private team database with helpers to add members and count their rows, the dialogs,
// clock and opener fakes, and a clean page registry, history and scope.
class HomeTest : public ::testing::Test {
protected:
    HomeTest() { resetPages(); }
    ~HomeTest() override { resetPages(); }

    static void resetPages() {
        pageForms().clear();
        g_History = PageHistory();
        g_History.Init();
        g_PageNo = 0;
        g_SelectScope = 0;
        g_SelectEmail.clear();
        g_SelectName.clear();
        g_SearchUrl.clear();
        g_MapUrl.clear();
        g_MailSignature.clear();
    }

    std::shared_ptr<Connection> db() const { return Connection::open(team.path()); }

    // The tables holding a member's rows and the column naming the member; the record tables
    // also need the member's own id.
    struct Table {
        const char* name;
        const char* emailColumn;
        const char* idColumn;
    };
    static const QList<Table>& memberTables() {
        static const QList<Table> tables = {
            {"accounts", "acc_e_email", "acc_id"},
            {"contacts", "con_e_email", "con_id"},
            {"opportunities", "opp_e_email", "opp_id"},
            {"tasks", "tas_e_email", "tas_id"},
            {"documents", "doc_e_email", "doc_id"},
            {"accounts_contacts", "e_email", nullptr},
            {"accounts_documents", "e_email", nullptr},
            {"accounts_tasks", "e_email", nullptr},
            {"contacts_contacts", "e_email", nullptr},
            {"contacts_documents", "e_email", nullptr},
            {"contacts_tasks", "e_email", nullptr},
            {"opportunities_accounts", "e_email", nullptr},
            {"opportunities_contacts", "e_email", nullptr},
            {"opportunities_documents", "e_email", nullptr},
            {"opportunities_tasks", "e_email", nullptr},
            {"tasks_documents", "e_email", nullptr},
            {"employees", "e_email", nullptr},
        };
        return tables;
    }

    // A member row in employees (Null where a text is null) and one row in every data table.
    void addMember(const QString& email, const Variant& name = QStringLiteral("张三"),
                   const Variant& title = QStringLiteral("销售部经理"),
                   const Variant& account = QStringLiteral("华北区周报"), bool withData = true) {
        auto conn = db();
        conn->execute(QStringLiteral("INSERT INTO employees (e_email, e_name, e_title, e_account) "
                                     "VALUES (?, ?, ?, ?)"),
                      {email, name, title, account});
        if (!withData)
            return;
        for (const Table& t : memberTables()) {
            if (QLatin1String(t.name) == QLatin1String("employees"))
                continue;
            if (t.idColumn)
                conn->execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, 1)")
                                  .arg(QLatin1String(t.name), QLatin1String(t.emailColumn),
                                       QLatin1String(t.idColumn)),
                              {email});
            else
                conn->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
                                  .arg(QLatin1String(t.name), QLatin1String(t.emailColumn)),
                              {email});
        }
    }

    // The member's rows per table, the member column compared exactly.
    QMap<QString, int> rowsOf(const QString& email) const {
        auto conn = db();
        QMap<QString, int> counts;
        for (const Table& t : memberTables())
            counts[QLatin1String(t.name)] =
                conn->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? COLLATE BINARY")
                                 .arg(QLatin1String(t.name), QLatin1String(t.emailColumn)),
                             {email})
                    .toInt();
        return counts;
    }
    static QMap<QString, int> everyTable(int n) {
        QMap<QString, int> counts;
        for (const Table& t : memberTables())
            counts[QLatin1String(t.name)] = n;
        return counts;
    }

    int freePages() const { return db()->scalar(QStringLiteral("PRAGMA freelist_count")).toInt(); }
    // Leaves free pages in the file: many large rows written and deleted again.
    void makeFreePages() {
        auto conn = db();
        const QString big(2000, QLatin1Char('x'));
        for (int i = 0; i < 300; ++i)
            conn->execute(QStringLiteral("INSERT INTO documents (doc_e_email, doc_id, doc_name) "
                                         "VALUES ('scratch@x.cn', ?, ?)"),
                          {1000 + i, big});
        conn->execute(QStringLiteral("DELETE FROM documents WHERE doc_e_email = 'scratch@x.cn'"));
        conn->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }

    // Writes a member report file of that identity with one contact, and queues it as the
    // answer of the import's file dialog.
    void queueMemberFile(const QString& email, const QString& name, const QString& title,
                         const QString& account) {
        MemberFileData f;
        f.setIdentity(account, title, name, email);
        f.add(QStringLiteral("contacts"),
              {{QStringLiteral("con_id"), 1}, {QStringLiteral("con_lastname"), name}});
        const QString path = files.filePath(email + QStringLiteral(".vnr3"));
        f.saveVnr3(path);
        dialogs.fileNames.push_back(path);
    }
    // The reader program of member report files, built beside the program.
    static QString readerProgram() { return QStringLiteral(VARNEL_OUT_DIR "/varnel-vnr3-reader"); }

    QTemporaryDir files;
    TeamDbFixture team;
    FakeDialogs dialogs;
    FixedClock clock{QDateTime(QDate(2024, 5, 6), QTime(9, 30), Qt::UTC)};
    FakeUrlOpener urls;
};
