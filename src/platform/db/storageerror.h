#pragma once

#include "platform/db/comerror.h"
#include "platform/db/fault.h"

#include <QString>
#include <QStringList>

namespace kept_log {
struct Kept;
}

// What went wrong with a file on this computer, told so that the user can act on it: the one
// reading of the system's and SQLite's failures for every message of the program. A message
// names the file or its folder and says what to do; it never holds SQL.
namespace storage {

// The fault a system error number (errno) names.
Fault FaultOfErrno(int systemError);
// The fault an SQLite result names: its extended result code and the system error number behind
// it (sqlite3_system_errno), which tells a full disk under a failed write of the file or its log.
// A failed growth of the log's index has none: DatabaseError asks the disk for its room then.
Fault FaultOfSqlite(int extendedCode, int systemError);

// The error of a failed write of the file `path` (an export, a copy of the team database) after
// the system error `systemError`: number 75, the file as its source.
ComError FileWriteError(const QString& path, int systemError);

// Whose database a connection opened: the messages name it.
enum class DatabaseKind { Team, Other };
// The error of a failed SQLite call on the database file `path`; `engineText` is SQLite's own
// message, which only a fault of the `Other` kind shows. A failed write with no system error
// number is a full disk when the disk holding `path` has (almost) no room left.
// SQLITE_READONLY_DBMOVED is a file replaced under the program, or removed when `systemError` is
// ENOENT; its `engineText` is the path where the file's log was kept aside, if it was.
ComError DatabaseError(DatabaseKind kind, const QString& path, int extendedCode, int systemError,
                       const QString& engineText, const QString& source);

// What a statement missed of the team database's tables: a table, or a column (of `tables`
// when known; several when the statement reads more than one that lacks it). Those are the team
// database's own, renamed, removed or rebuilt without the column while the program was closed:
// the program itself changes no table.
// Or a table without its primary key (`keyless`), which a table rebuilt from its rows lost: its
// rows cannot be written back.
struct SchemaGap {
    QStringList tables;
    QString column;
    bool keyless = false;
    // What qualified the column in the statement ("o" of "o.opp_subject"): a table's name or
    // alias, by which the table that lacks it is told.
    QString qualifier = {};
    bool isEmpty() const { return tables.isEmpty() && column.isEmpty(); }
};
// The gap SQLite's text of a refused statement names ("no such table: main.accounts", "no such
// column: o.opp_subject", "table t has no column named c"), without the schema before the name;
// empty when it names none.
SchemaGap SchemaGapOf(const QString& engineText);
// The error of an action that met `gap` in the team database at `path`: which table or column is
// missing and how to put a backup back. `number` is the caller's (a refused statement's, a field
// lookup's), so that the message is one for both in one action.
ComError SchemaGapError(const QString& path, const SchemaGap& gap, long number,
                        const QString& source);

// The error of a call refused because the team database at `path` was taken from under the
// program: what happened to it, what the program kept of it and where, and how to go on; `atEnd`
// when the program found it as it ends, with no operation refused.
ComError TakenError(const QString& path, const kept_log::Kept& kept, const QString& source,
                    bool atEnd = false);

// The error of a read of the team database at `path` that lost bytes of the file under it (it
// shrank, or the disk failed to read): what the statement read cannot be trusted.
ComError LostBytesError(const QString& path, const QString& source);

} // namespace storage
