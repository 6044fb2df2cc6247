/*
 * Composes the messages of a group mail run and hands them one by one to the MailClient it is
 * given. SendGroupMail checks a ticked row's address, builds the text with MessageText and sends
 * it, then does the same with RecommendationText where that is still due. The RunReport carries
 * the outcome back, and the rows themselves carry the flag that stops a second recommendation.
 */
#include "tools/mail/mailrun.h"

#include "platform/ui/addresses.h"

namespace mail {
namespace {

const QString kBreak = QStringLiteral("\r\n");

} // namespace

QString CrLf(const QString& text) {
    // Reducing all breaks to LF first keeps an existing CR LF from being doubled: a CR LF b CR c
    // becomes a LF b LF c, and then both breaks become CR LF.
    QString unix = text;
    unix.replace(kBreak, QStringLiteral("\n")).replace(u'\r', u'\n');
    return unix.replace(u'\n', kBreak);
}

QString MessageText(const QString& nickname, const QString& body, const QString& signature) {
    return nickname + u',' + kBreak + kBreak + CrLf(body) + kBreak + kBreak + CrLf(signature);
}

QString RecommendationText(const QString& nickname, const QString& recommend,
                           const QString& signature) {
    return nickname + u',' + kBreak + kBreak + CrLf(recommend) + CrLf(signature);
}

RunReport SendGroupMail(std::vector<Recipient>& rows, const Draft& draft, MailClient& client,
                        const std::function<void(qint64 teamId)>& markSent) {
    RunReport report;
    auto handOver = [&](const Message& m) {
        const Handover h = client.send(m);
        if (!h.ok()) {
            report.failure = h.failure;
            report.failedAt = m.address;
            return false;
        }
        ++report.handedOver;
        return true;
    };
    for (Recipient& row : rows) {
        if (!row.ticked)
            continue;
        // Checked here although the xdg-email client checks too: a refusal from send() would stop
        // the run, while here it only skips the row.
        if (const QString why = ui::MailAddressRefusal(row.email); !why.isEmpty()) {
            report.skipped << QStringLiteral("%1 <%2>：%3")
                                  .arg(row.nickname.trimmed(), row.email.simplified(), why);
            continue;
        }
        if (!handOver({row.email, draft.subject,
                       MessageText(row.nickname, draft.body, draft.signature), draft.attachment}))
            return report;
        if (!draft.recommend || row.sendmail.trimmed() == QLatin1String("1"))
            continue;
        if (!handOver({row.email, kRecommendSubject,
                       RecommendationText(row.nickname, draft.recommendText, draft.signature),
                       QString()}))
            return report;
        row.sendmail = QStringLiteral("1");
        if (markSent)
            markSent(row.teamId.trimmed().toLongLong());
    }
    return report;
}

} // namespace mail
