#pragma once

#include <QString>
#include <QStringList>
#include <map>

struct sqlite3;

// The tables a statement reads, as far as its text tells: what a message about a column missing
// from the team database names. Read from the text, not asked of SQLite, because the statement
// is one that SQLite refused to prepare, or one whose rows lack a column.
namespace named_tables {

// A database's tables and views, by their names in lower case (SQLite ignores case in names).
struct Schema {
    struct Entry {
        QString name; // as the schema spells it
        QString sql;  // a view's text; empty for a table
        bool view = false;
    };
    std::map<QString, Entry> entries;

    void addTable(const QString& name) { entries[name.toLower()] = {name, {}, false}; }
    void addView(const QString& name, const QString& sql) {
        entries[name.toLower()] = {name, sql, true};
    }
};

// Which of a statement's tables a missing column is looked for in.
enum class Reading {
    Named,        // every table it reads (tablesRead): SQLite refused a column it names
    ThroughStars, // those behind its stars (tablesBehindStars): its rows lack a column
};

// The tables that the statement `sql` reads: every table whose name occurs in it as a whole
// identifier (quoted or not, in any case; not in a string or a comment), and of every view named
// so, the tables its own text names in turn. With `qualifier`, the name or alias before the
// column in SQLite's message ("l" of "no such column: l.acc_id1"), only the tables it stands for
// in the statement or in the views it reads, when it stands for any. In the order first met, as
// the schema spells them.
QStringList tablesRead(const QString& sql, const QString& qualifier, const Schema& schema);

// The tables whose columns reach the rows of the statement `sql` through a star among its result
// columns: "*" passes on the columns of every table and view the text names, "t.*" those of the
// one that `t` names or aliases; a view's columns are in turn the ones behind its own stars. Only
// those can have taken a column missing from the rows along: one that a statement names itself
// keeps it from being prepared. In the order first met, as the schema spells them.
QStringList tablesBehindStars(const QString& sql, const Schema& schema);

// The tables that the statement `sql` reads by `reading` and that lack `column`, asked of the
// database `db`, as its schema spells them; `qualifier` is what stood before the column in
// SQLite's message ("l" of "no such column: l.acc_id1"). Empty when none of them lacks it or the
// schema cannot be read.
QStringList tablesWithout(sqlite3* db, const QString& column, const QString& sql, Reading reading,
                          const QString& qualifier = {});

} // namespace named_tables
