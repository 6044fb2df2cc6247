/*
 * Formats employee rows for the scope dialog and applies a choice. Both kinds of choice set the
 * shared scope values first and then go through writeHistory, so the current history entry follows
 * them.
 */
#include "home/scopechoice.h"

#include "core/global.h"
#include "core/login.h"
#include "core/pagehistory.h"

namespace scope_choice {

namespace {

const QString kJoin = QStringLiteral(" - ");

void writeHistory(const QString& scope, const QString& email) {
    g_History.c_SelectScope = scope;
    g_History.c_Email = email;
    g_History.Update();
}

} // namespace

QString LineText(const EmployeeRow& row) {
    return row.name + kJoin + row.title + kJoin + row.account;
}

QList<MemberLine> MemberLines() {
    QList<MemberLine> lines;
    for (const EmployeeRow& row : ReadEmployees())
        lines.append({row.id, LineText(row)});
    return lines;
}

QString ScopeName(const EmployeeRow& row) {
    return login::trimBlanks(row.name) + kJoin + login::trimBlanks(row.title);
}

void ChooseWholeTeam() {
    g_SelectScope = 0;
    writeHistory(QStringLiteral("0"), QString());
}

bool ChooseMember(int id) {
    const std::optional<EmployeeRow> row = ReadEmployee(id);
    // The lookup comes before the first assignment, so a member deleted since the list was filled
    // leaves both scope values and history untouched.
    if (!row)
        return false;
    g_SelectScope = 1;
    g_SelectEmail = login::trimBlanks(row->email);
    g_SelectName = ScopeName(*row);
    writeHistory(QStringLiteral("1"), g_SelectEmail);
    return true;
}

} // namespace scope_choice
