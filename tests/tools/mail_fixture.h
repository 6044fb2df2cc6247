#pragma once

#include "core/global.h"
#include "core/pageregistry.h"
#include "platform/db/connection.h"
#include "support/fakes.h"
#include "support/rows.h"
#include "tools/mail/mailclient.h"

#include <QList>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace mail_test {

// Two members whose contact ids overlap, one with an apostrophe in the e-mail.
inline const QString kAnna = QStringLiteral("anna@team.example");
inline const QString kBob = QStringLiteral("o'brien@team.example");

// Records the messages handed over; fails the call numbered `failAt` (from 1) when set.
class RecordingMailClient final : public mail::MailClient {
public:
    RecordingMailClient() { mail::setClient(this); }
    ~RecordingMailClient() override { mail::setClient(nullptr); }
    mail::Handover send(const mail::Message& m) override {
        if (++calls == failAt)
            return {QStringLiteral("xdg-email 返回错误代码 4（邮件程序没有接受这封邮件）。")};
        sent << m;
        return {};
    }
    QList<mail::Message> sent;
    int calls = 0;
    int failAt = 0;
};

// A copy of the supplied team database with a few contacts, today 2007-04-11 10:00, dialogs
// answered in advance and a recording mail client; forms are made on `host`.
class MailTest : public ::testing::Test {
protected:
    MailTest()
        : clock(QDateTime(QDate(2007, 4, 11), QTime(10, 0), Qt::UTC))
        , conn(Connection::open(db.path())) {
        g_MailSignature = QStringLiteral("张经理\r\n销售部");
        g_OppCaption = QStringLiteral("项目");
        g_AccCaption = QStringLiteral("客户");
        g_ConCaption = QStringLiteral("联系人");
        g_SchCaption = QStringLiteral("日程");
        pageForms().clear();
        host.resize(1100, 700);
        pageForms().setHost(&host);
    }
    ~MailTest() override { pageForms().clear(); }

    void exec(const QString& sql, const Params& params = {}) { conn->execute(sql, params); }
    Variant scalar(const QString& sql, const Params& params = {}) {
        return conn->scalar(sql, params);
    }

    // A contact of `email` with member id `id`; returns its team id.
    qint64 contact(const QString& email, int id,
                   const QList<std::pair<const char*, Variant>>& more) {
        QList<std::pair<const char*, Variant>> values{{"con_e_email", email}, {"con_id", id}};
        values += more;
        insertRow(*conn, QStringLiteral("contacts"), values);
        return conn->lastInsertId();
    }
    void account(const QString& email, int id, const QString& name) {
        insertRow(*conn, QStringLiteral("accounts"),
                  {{"acc_e_email", email}, {"acc_id", id}, {"acc_name", name}});
    }
    void linkAccount(const QString& email, int accId, int conId) {
        insertRow(*conn, QStringLiteral("accounts_contacts"),
                  {{"e_email", email}, {"acc_id1", accId}, {"con_id1", conId}});
    }

    TeamDbFixture db;
    FakeDialogs dialogs;
    FixedClock clock;
    FakeUrlOpener urls;
    RecordingMailClient mailer;
    std::shared_ptr<Connection> conn;
    QWidget host;
};

} // namespace mail_test
