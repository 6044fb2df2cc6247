#pragma once

#include "platform/db/connection.h"
#include "platform/db/rowsource.h"
#include "platform/db/storedcells.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// The rows of a list whose first column is its base table's key: the query runs once to its
// end keeping only that key per row, in the query's order (and the values of the first screen's
// rows, which are shown at once), and the values of other rows are read when they are first
// asked for, a page of rows at a time, by key. The membership and order of
// the rows are those of the query; the values are those of the database when they are read.
// Between two reads no statement is open, so the list holds no lock on the file.
class KeysetRows final : public RowSource {
public:
    // Steps `stmt`, prepared from `sql` on `conn`, to its end. Null when a key is not a whole
    // number or repeats (the rows cannot be told apart by it); `rc` gets SQLite's last code.
    // The values of column `kept` (-1: none), which the list's owner reads for every row, are
    // kept as well in the same pass: few distinct values (a member's e-mail), stored once each.
    // Pages of rows are read by key from `rowSource` when it is given (`sql` without its
    // conditions: the same columns, one row per key), else from the one table all columns come
    // from, else from `sql` run again with the page's keys.
    static std::unique_ptr<KeysetRows> read(sqlite3_stmt* stmt, std::shared_ptr<Connection> conn,
                                            const QString& sql, std::vector<ColumnKind> kinds,
                                            int* rc, int kept = -1, const QString& rowSource = {});
    ~KeysetRows() override;

    int rowCount() const override { return int(m_keys.size()); }
    bool holds(int row) const override { return m_first.has(row) || m_cache.count(row) > 0; }
    void load(std::span<const int> rows) const override;
    std::size_t rowsLoaded() const override { return m_loaded; }

    Variant value(int row, int column) const override;
    void readRow(int row, std::vector<Variant>& out) const override;
    std::vector<std::vector<Variant>> columnValues(const std::vector<int>& columns) const override;
    // The kept column is counted from what the list read, without a query.
    std::vector<std::pair<QString, std::int64_t>>
    textCounts(int column, std::span<const int> rows) const override;

    int append(const std::vector<Variant>& values) override;
    void replace(int row, const std::vector<Variant>& values) override;

    // Rows read in one go when a row is first asked for.
    static constexpr int kPage = 128;
    // Rows whose values are kept while the list is read: a screen's worth.
    static constexpr int kFirstRows = kPage / 2;

    // A column of the list as its statement names it; origin and table are empty for a column
    // that is no table's.
    struct ColumnName {
        std::string name, origin, table;
        bool inMain = false; // of a table of the main database
    };

private:
    using Row = std::vector<Variant>;
    KeysetRows() = default;
    const Row& cached(int row) const;
    void keep(int row, Row values) const;
    // The first column's name, quoted.
    QString keyName() const;
    // Every column's name, quoted; empty when two names are alike, so that a query around the
    // list's could not name each column (see columnValues).
    const QStringList& names() const;
    // The statement that reads a page of rows by key without running the list's conditions
    // again (from the given row source, or straight from the one table of every column); empty
    // when there is none.
    const QString& pageSql() const;

    std::shared_ptr<Connection> m_conn;
    QString m_sql;
    QString m_rowSource;
    std::vector<ColumnName> m_columns;
    // Made from the columns when first needed: most lists never read a row past their first
    // screen.
    mutable std::optional<QStringList> m_names;
    mutable std::optional<QString> m_pageSql;
    std::vector<ColumnKind> m_kinds;
    std::vector<std::int64_t> m_keys;
    int m_kept = -1;
    std::vector<std::uint32_t> m_keptOfRow; // index into m_keptValues, by row
    std::vector<Variant> m_keptValues;      // each distinct value once
    void keepValue(int row, const Variant& value);

    // The first screen's rows as the list's statement gave them; a row read again or written
    // is kept in the cache instead.
    mutable StoredCells m_first;

    mutable std::unordered_map<int, Row> m_cache;
    mutable std::deque<int> m_cacheOrder; // oldest first, for eviction
    mutable std::size_t m_loaded = 0;
};
