#pragma once

#include "platform/db/connection.h"
#include "platform/db/variant.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// A snapshot of a query's rows with a current position, the way list and record code walks
// results: exact record count, BOF/EOF, moves both ways, fields by name (ignoring case) or
// index, sort, filter, find and bookmarks. A writable recordset writes field changes back to the
// base table by its key with bound values, when the row is left or `update()` is called.
class Recordset {
public:
    using Bookmark = int;
    using RowPredicate = std::function<bool(const Recordset&, int row)>;

    // A recordset that was never opened: any use of its rows raises an error.
    Recordset() = default;

    // Reads every row of a prepared statement; the statement is finalized by the caller.
    static std::shared_ptr<Recordset> fromStatement(sqlite3_stmt* stmt);
    // As fromStatement, with write-back through `conn`; throws when the rows have no base table
    // key to write back by.
    static std::shared_ptr<Recordset> writableFromStatement(sqlite3_stmt* stmt,
                                                            std::shared_ptr<Connection> conn);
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

    // The current row's value; raises 3265 for an unknown column and 3021 when on no row.
    const Variant& field(const QString& name) const;
    const Variant& field(int i) const;
    const Variant& operator[](const QString& name) const { return field(name); }

    // Direct access for table models: `row` counts visible rows from 0.
    const Variant& value(int row, int column) const;
    // The snapshot index behind a visible row; stable under sort and filter.
    int sourceRow(int row) const { return m_view.at(row); }

    // "col [ASC|DESC], col2 ..." (empty restores query order). Keeps the current row.
    void setSort(const QString& spec);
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
    };
    using Row = std::vector<Variant>;

    void requireOpen() const;
    void requireRow() const;
    void rebuildView(int keepSource);
    void leaveRow();
    int columnOrThrow(const QString& name) const;
    static std::shared_ptr<Recordset> read(sqlite3_stmt* stmt);

    bool m_open = false;
    int m_rowsAffected = 0;
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    std::vector<int> m_view; // visible rows, as indexes into m_rows
    int m_pos = 0;           // index into m_view; -1 BOF, m_view.size() EOF
    QString m_sort;
    QString m_filter;
    RowPredicate m_predicate;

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
