#pragma once

#include "tools/mail/mailclient.h"
#include "tools/mail/recipients.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The send run of the group mail page, without the page: one message per ticked recipient, in
// the list's order, each opening with the recipient's nickname, and once per contact the
// recommendation message when it is wanted.
namespace mail {

inline const QString kRecommendSubject =
    QStringLiteral("管理自己或团队的项目 / 任务 / 客户 / 联系人 / 工作日志(周报)");

// What the page hands to a run.
struct Draft {
    QString subject;
    QString body;
    QString signature;
    QString attachment; // empty for none
    bool recommend = false;
    QString recommendText; // the recommendation message before the signature
};

// What a run did.
struct RunReport {
    int handedOver = 0;  // messages the mail program took
    QStringList skipped; // recipients not sent to, "nickname <address>: why"
    QString failure;     // why the run stopped early (empty: it went through)
    QString failedAt;    // the address of the message that failed
    bool stopped() const { return !failure.isEmpty(); }
};

// Text with every line break written CR LF.
QString CrLf(const QString& text);
// The first message's text: nickname, ",", two line breaks, body, two line breaks, signature.
QString MessageText(const QString& nickname, const QString& body, const QString& signature);
// The recommendation's text: nickname, ",", two line breaks, the recommendation, the signature.
QString RecommendationText(const QString& nickname, const QString& recommend,
                           const QString& signature);

// Sends to the ticked rows of `rows` through `client`. An address that may not be used is
// skipped and the run goes on. When the recommendation is wanted and a row's flag is not "1",
// the recommendation follows its first message; only once it was handed over is the row's flag
// set to "1" and `markSent` called with the row's team id. A failing hand-over stops the run at
// once: what went before stays done.
RunReport SendGroupMail(std::vector<Recipient>& rows, const Draft& draft, MailClient& client,
                        const std::function<void(qint64 teamId)>& markSent);

} // namespace mail
