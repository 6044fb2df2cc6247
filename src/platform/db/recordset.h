#pragma once

#include "platform/db/columnvalue.h"
#include "platform/db/comerror.h"
#include "platform/db/rowsource.h"
#include "platform/db/sortcolumn.h"
#include "platform/db/variant.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

struct sqlite3_stmt;
class Connection;
class Criteria;

// A snapshot of a query's rows with a current position, the way list and record code walks
// results: exact record count, BOF/EOF, moves both ways, fields by name (ignoring case) or
// index, sort, filter, find and bookmarks. A writable recordset writes field changes back to the
// base table by its key with bound values, when the row is left or `update()` is called.
// Rows are held compactly and made into values as they are read, so a long list costs little
// more than its stored bytes.
class Recordset {
public:
    using Bookmark = int;
    // `row` is a snapshot row (see sourceRow); read it with sourceValue.
    using RowPredicate = std::function<bool(const Recordset&, int row)>;

    // What a data control follows: every completed move, a stored change of a visible row, and
    // a change of the visible rows themselves (sort, filter, a row added). Handlers run inside
    // the call that caused them, after the recordset is consistent again.
    struct Events {
        std::function<void()> moved;
        std::function<void(int row)> rowChanged;
        std::function<void()> rowsChanged;
    };
    void setEvents(Events events) { m_events = std::move(events); }

    // A recordset that was never opened: any use of its rows raises an error.
    Recordset() = default;

    // Reads every row of a prepared statement; the statement is finalized by the caller.
    static std::shared_ptr<Recordset> fromStatement(sqlite3_stmt* stmt);
    // As fromStatement, with write-back through `conn`; throws when the rows have no base table
    // key to write back by.
    static std::shared_ptr<Recordset> writableFromStatement(sqlite3_stmt* stmt,
                                                            std::shared_ptr<Connection> conn);
    // The rows of a list, for a data control. When the first column is the base table's key,
    // only the keys are read now and a row's values when it is first asked for (so a long list
    // binds in about the time the query takes); otherwise as writableFromStatement when the key
    // is among the columns, else read-only. `sql` is the statement's text. The column named
    // `kept` (ignoring case), when there is one, is read in that same pass for every row, so
    // that its columnValues need no second run of the query. `rowSource`, when given, is `sql`
    // without its conditions, from which rows are read by key (see KeysetRows::read).
    static std::shared_ptr<Recordset>
    listFromStatement(sqlite3_stmt* stmt, std::shared_ptr<Connection> conn, const QString& sql,
                      const QString& kept = {}, const QString& rowSource = {});
    // A closed result of a statement that returned no rows, with the count of rows it changed.
    static std::shared_ptr<Recordset> closedResult(int rowsAffected);

    bool isOpen() const { return m_open; }
    int rowsAffected() const { return m_rowsAffected; }

    // Position. Before the first row BOF is true, after the last EOF; both with no rows.
    bool bof() const;
    bool eof() const;
    int recordCount() const;
    // 1-based position among the visible rows; 0 when on no row.
    int absolutePosition() const;
    void setAbsolutePosition(int position);
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void move(int offset);

    // Columns.
    int fieldCount() const { return int(m_columns.size()); }
    QString fieldName(int i) const;
    int fieldIndex(const QString& name) const; // -1 when there is no such column
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    // The team database the rows were read from and the statement that read them: a column
    // missing from them is looked for in the tables the statement reads, and one missing there
    // is told as the file's damage (see noSuchField).
    void setTeamDatabase(const QString& path, const QString& statement) {
        m_teamPath = path;
        m_teamStatement = statement;
    }
    // The error of a lookup of the column `name`, which the rows do not have: number 3265, with
    // the table and column missing from the team database named where that is why.
    ComError noSuchField(const QString& name) const;

    // The current row's value; raises 3265 for an unknown column and 3021 when on no row. The
    // reference stays good until the recordset moves to another row.
    const Variant& field(const QString& name) const;
    const Variant& field(int i) const;
    const Variant& operator[](const QString& name) const { return field(name); }

    // Direct access for table models: `row` counts visible rows from 0. Unchecked.
    Variant value(int row, int column) const;
    // The snapshot index behind a visible row; stable under sort and filter.
    int sourceRow(int row) const { return m_view.at(row); }
    Variant sourceValue(int sourceRow, int column) const;
    // Appends value(row, column).str() to `out` (nothing for Null), without making the value
    // where the rows allow: what exports write for every cell. Unchecked as value is.
    void appendText(int row, int column, QString& out) const;
    // One column's value in every visible row, in the order shown, read in one pass: what bulk
    // operations on the list on screen use.
    std::vector<Variant> columnValues(int column) const;
    // The distinct texts of a column among the visible rows, each with the number of rows that
    // hold it, in the order first met; Null is not counted and case tells texts apart. A column
    // the list kept while it was read (the member's e-mail) is counted without a query.
    std::vector<std::pair<QString, std::int64_t>> textCounts(int column) const;
    // Rows whose values have been read from the database so far.
    std::size_t rowsLoaded() const;

    // "col [ASC|DESC], col2 ..." (empty restores query order). Keeps the current row.
    void setSort(const QString& order);
    const QString& sort() const { return m_sort; }
    // Criteria "col op value [AND|OR ...]" with op one of = <> < > <= >= LIKE and values as
    // 'text', #date#, numbers or Null; an empty text shows every row. Moves to the first row.
    void setFilter(const QString& criteria);
    void setFilter(RowPredicate predicate);
    const QString& filter() const { return m_filter; }
    // Moves to the next row (from the current one, skipping `skip`) that meets one criterion;
    // ends on EOF (or BOF backwards) when none does. Returns whether a row was found.
    bool find(const QString& criterion, int skip = 0, bool forward = true);

    Bookmark bookmark() const;
    void setBookmark(Bookmark b);

    // Writing.
    bool isWritable() const { return bool(m_conn); }
    void setField(const QString& name, const Variant& value);
    void addNew();
    void update();
    void cancelUpdate();
    bool editPending() const { return m_editing; }

private:
    struct Column {
        QString name;
        QString origin; // base column name, empty for an expression
        QString table;  // base table of `origin`
    };
    using Row = std::vector<Variant>;

    void requireOpen() const;
    void requireRow() const;
    void rebuildView(int keepSource);
    void leaveRow();
    int columnOrThrow(const QString& name) const;
    ComError notWritable() const;
    std::function<bool(int source)> tester(const Criteria& criteria) const;
    void loadAround(int row) const;
    void notifyMoved() const;
    static std::shared_ptr<Recordset> describe(sqlite3_stmt* stmt);
    void findBaseKey(Connection& conn);
    bool readSnapshot(sqlite3_stmt* stmt);
    void open(std::unique_ptr<RowSource> rows);

    bool m_open = false;
    int m_rowsAffected = 0;
    QString m_teamPath;
    QString m_teamStatement;
    std::vector<Column> m_columns;
    std::vector<ColumnKind> m_kinds;
    std::unique_ptr<RowSource> m_rows;
    std::vector<int> m_view; // visible rows, as indexes into m_rows
    // The columns sorted by so far, read once each: sorting again by one reads nothing. A column
    // is dropped when the recordset writes it or adds a row, and read again when next sorted by.
    std::map<int, SortColumn> m_sortColumns;
    int m_pos = 0; // index into m_view; -1 BOF, m_view.size() EOF
    QString m_sort;
    QString m_filter;
    RowPredicate m_predicate;
    std::shared_ptr<Criteria> m_criteria;
    Events m_events;

    // The current row's values, made as they are asked for.
    mutable int m_cachedSource = -1;
    mutable Row m_cached;
    mutable std::vector<bool> m_cachedHave;

    // Write-back.
    std::shared_ptr<Connection> m_conn;
    QString m_table;
    QString m_keyColumn;
    int m_keyIndex = -1;
    bool m_editing = false;
    bool m_adding = false;
    Row m_editRow;
    std::vector<bool> m_changed;
};
