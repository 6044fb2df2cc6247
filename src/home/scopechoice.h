#pragma once

#include "home/employees.h"

#include <QList>
#include <QString>

// What the query-scope dialog decides, without its window. Each choice takes effect at once: in
// the shared scope values and in the current entry of the navigation history.
namespace scope_choice {

struct MemberLine {
    int id = 0;
    QString text;
};

// A member's line in the dialog: name, title and account joined by " - ".
QString LineText(const EmployeeRow& row);
// The lines of every member, in the order of the member table. Throws ComError.
QList<MemberLine> MemberLines();

// The scope prompt of a member: trimmed name, " - ", trimmed title.
QString ScopeName(const EmployeeRow& row);

// All members: scope 0, and scope "0" with no e-mail in the current history entry. The chosen
// member's e-mail and name stay as they are.
void ChooseWholeTeam();
// The member of `id`: scope 1 with that member's trimmed e-mail and name, in the shared values
// and the current history entry. False, changing nothing, when no member has that id any more.
// Throws ComError.
bool ChooseMember(int id);

} // namespace scope_choice
