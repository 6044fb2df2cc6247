#pragma once

#include <QString>
#include <vector>

class Variant;

// The contacts the group mail page lists and finds, read from the saved query
// `que_contacts_accounts`. Every field is text, a Null column a single blank, as the page shows
// them.
namespace mail {

// A row of the recipient list.
struct Recipient {
    QString nickname;   // con_nickname: the message opens with it
    QString lastname;   // con_lastname
    QString email;      // con_email: the address mail goes to
    QString account;    // acc_name
    QString title;      // con_department_title
    QString sendmail;   // con_sendmail: "1" once the recommendation went to the contact
    QString teamId;     // con_team_id
    bool ticked = true; // only ticked rows get mail
};

// A row of the search's pick list.
struct Pick {
    QString lastname;
    QString email;
    QString account;
    QString teamId;
};

// The recipients of a condition (empty or beginning " WHERE"), in the order the query yields
// them. Throws ComError when the query cannot run.
std::vector<Recipient> ReadRecipients(const QString& condition);
// The contact with that team id, as a recipient row (none when there is no such contact).
std::vector<Recipient> ReadRecipient(qint64 teamId);

// The most contacts one search lists.
inline constexpr int kMaxPicks = 30;

// The contacts of the whole team whose last name, e-mail address or account name contains
// `keyword` ("%" and "_" in it act as wildcards), at most kMaxPicks, in the order the query
// yields them. The keyword is bound: no text changes the query. Throws ComError.
std::vector<Pick> SearchContacts(const QString& keyword);
// The search's SQL, with one "?" for the keyword's LIKE pattern ("%" keyword "%").
QString SearchSql();

// Marks the contact with that team id as having had the recommendation mail; throws ComError
// when the write fails.
void MarkRecommended(qint64 teamId);

// The text a list shows for a column value: a single blank for Null.
QString ShownText(const Variant& value);

} // namespace mail
