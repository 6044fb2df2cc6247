#pragma once

#include "core/kind.h"

#include <QString>

namespace records {

// The schedule history of one record: the schedule items of the member `email` linked to the
// record `id` of `kind` (account, opportunity or contact), newest date first and, within a date,
// latest time first. Each item takes five lines: "date,time,tag", subject, description, a line of
// nineteen "=" and an empty line (CR LF breaks; a Null adds nothing). Id 0 names no record and
// has no history. Throws when the query fails.
QString TaskHistoryText(Kind kind, qint32 id, const QString& email);

} // namespace records
