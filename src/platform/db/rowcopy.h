#pragma once

#include "platform/db/connection.h"

#include <QString>
#include <cstdint>
#include <string_view>

// Copying many rows without holding them: a cursor steps the source rows one at a time straight
// from SQLite, and a writer runs one prepared statement per row (inside a Transaction of the
// caller's). Every handle is released when its object goes.

// The rows of one query, read one at a time. The statement stays open (and holds its read on the
// database) while the cursor lives, so a cursor is kept for one copy, or one series of look-ups
// within one read, only.
class RowCursor {
public:
    // Prepares `sql` with `params` on `conn`; throws ComError.
    RowCursor(const Connection& conn, const QString& sql, const Params& params = {});

    // Steps to the next row: false after the last one (and from then on). Throws ComError when
    // reading fails.
    bool next();

    // Runs the query again from its start with `params` bound to its markers, as the
    // constructor binds them: one statement for a look-up repeated with other values. Throws
    // ComError.
    void rerun(const Params& params);

    // How many columns the query's rows have (known before the first step).
    int columnCount() const;

    // How column `col` of the current row is stored.
    enum class Storage { Integer, Real, Text, Blob, Null };
    Storage storage(int col) const;
    bool isNull(int col) const { return storage(col) == Storage::Null; }
    std::int64_t integer(int col) const;
    double real(int col) const;
    QString text(int col) const; // "" for Null
    // The UTF-8 bytes of a text column, without a copy: valid until the next step. Empty for Null.
    std::string_view utf8(int col) const;

private:
    friend class RowWriter;
    const Connection& m_conn;
    QString m_sql;
    std::uint64_t m_faults; // faults of maps counted when the cursor began (see refuseFaulted)
    StatementPtr m_stmt;
    bool m_done = false;
};

// One insert or update statement, prepared once and run for every row: bind the row's values,
// then run(). A parameter keeps its value until it is bound again, so what all rows share is
// bound once. Parameters count from 1.
class RowWriter {
public:
    // Prepares `sql` on `conn`; throws ComError.
    RowWriter(Connection& conn, const QString& sql);

    void bind(int at, const QString& text);
    void bind(int at, std::int64_t value);
    void bindNull(int at);
    // Column `col` of the cursor's current row as it is stored, without conversion.
    void bind(int at, const RowCursor& from, int col);

    // Runs the statement on the bound values and makes it ready for the next row. Throws
    // ComError when the row is refused; that row is not written.
    void run();

private:
    void check(int rc) const;

    Connection& m_conn;
    QString m_sql;
    StatementPtr m_stmt;
};
