/*
 * Reads contacts for the mail page and writes back who has had the recommendation. Both recipient
 * reads share one column list and one row builder. The search has its own smaller query, and its
 * picks carry the team id with which ReadRecipient fetches the full row.
 */
#include "tools/mail/recipients.h"

#include "core/global.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/recordset.h"
#include "records/dbread.h"

namespace mail {
namespace {

const QString kRecipientColumns = QStringLiteral(
    "SELECT con_team_id, con_id, con_nickname, con_lastname, acc_name,  con_department_title,  "
    "con_mobile,  con_telephone,  con_email,  con_sendmail ");
const QString kSource = QStringLiteral(" FROM que_contacts_accounts ");

// Maps columns by name, so their order in kRecipientColumns is free. `ticked` is not read from the
// query and keeps its default, so the rows start out ticked.
std::vector<Recipient> recipientsOf(const QString& sql, const Params& params = {}) {
    const auto rs = records::readRows(sql, params);
    std::vector<Recipient> rows;
    rows.reserve(std::size_t(rs->recordCount()));
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        Recipient r;
        r.nickname = ShownText(rs->field(QStringLiteral("con_nickname")));
        r.lastname = ShownText(rs->field(QStringLiteral("con_lastname")));
        r.email = ShownText(rs->field(QStringLiteral("con_email")));
        r.account = ShownText(rs->field(QStringLiteral("acc_name")));
        r.title = ShownText(rs->field(QStringLiteral("con_department_title")));
        r.sendmail = ShownText(rs->field(QStringLiteral("con_sendmail")));
        r.teamId = ShownText(rs->field(QStringLiteral("con_team_id")));
        rows.push_back(std::move(r));
    }
    return rows;
}

} // namespace

QString ShownText(const Variant& value) {
    return value.isNull() ? QStringLiteral(" ") : value.str();
}

std::vector<Recipient> ReadRecipients(const QString& condition) {
    return recipientsOf(kRecipientColumns + kSource + condition);
}

std::vector<Recipient> ReadRecipient(qint64 teamId) {
    return recipientsOf(kRecipientColumns + kSource + QStringLiteral(" WHERE con_team_id = ?"),
                        {Variant(std::int64_t(teamId))});
}

// ?1 stands three times but takes one bound value, so SearchContacts passes a single pattern; %1
// is filled in here and turns into LIMIT 30.
QString SearchSql() {
    // The first rows the query yields are all the pick list shows.
    return QStringLiteral("SELECT con_team_id, con_lastname, con_email, acc_name"
                          " FROM que_contacts_accounts"
                          " WHERE con_lastname LIKE ?1 OR con_email LIKE ?1 OR acc_name LIKE ?1"
                          " LIMIT %1")
        .arg(kMaxPicks);
}

std::vector<Pick> SearchContacts(const QString& keyword) {
    const auto rs = records::readRows(SearchSql(), {sql::containsPattern(keyword)});
    std::vector<Pick> picks;
    for (rs->moveFirst(); !rs->eof() && int(picks.size()) < kMaxPicks; rs->moveNext()) {
        // Read by position in SearchSql's column list: the team id is field 0 there but comes last
        // in Pick.
        picks.push_back({ShownText(rs->field(1)), ShownText(rs->field(2)), ShownText(rs->field(3)),
                         ShownText(rs->field(0))});
    }
    return picks;
}

// Writes to the contacts table, not to the query the reads use. SendGroupMail later tests the
// flag's shown text for "1".
void MarkRecommended(qint64 teamId) {
    const auto conn = Connection::open(g_ConnString);
    conn->execute(QStringLiteral("UPDATE contacts SET con_sendmail = 1 WHERE con_team_id = ?"),
                  {Variant(std::int64_t(teamId))});
}

} // namespace mail
