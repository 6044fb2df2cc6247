#include "platform/db/keysetrows.h"

#include <QStringList>
#include <algorithm>
#include <climits>
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace {

// Rows kept at most; a screen shows a few dozen.
constexpr std::size_t kCacheRows = 8 * KeysetRows::kPage;
// Keys bound in one statement, well under SQLite's limit on parameters.
constexpr int kKeysPerStatement = 500;

bool allDistinct(const std::vector<std::int64_t>& keys) {
    if (keys.empty())
        return true;
    const auto [lo, hi] = std::minmax_element(keys.begin(), keys.end());
    // Team ids are dense, so a bitmap over their range is the quick test.
    const std::uint64_t range = std::uint64_t(*hi) - std::uint64_t(*lo);
    if (range < std::uint64_t(keys.size()) * 64) {
        std::vector<bool> seen(range + 1);
        for (std::int64_t k : keys) {
            const std::uint64_t i = std::uint64_t(k) - std::uint64_t(*lo);
            if (seen[i])
                return false;
            seen[i] = true;
        }
        return true;
    }
    std::vector<std::int64_t> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

// The kept column's distinct values by their stored bytes, looked up without a copy of them.
struct BytesHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view bytes) const {
        return std::hash<std::string_view>()(bytes);
    }
};
using KeptIndex = std::unordered_map<std::string, std::uint32_t, BytesHash, std::equal_to<>>;

QString quoted(const char* name) {
    return u'"' + QString::fromUtf8(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A statement's text that a wrapping query can enclose: a trailing semicolon or line comment
// must not end the wrapping query early.
QString enclosable(const QString& sql) {
    QString source = sql.trimmed();
    while (source.endsWith(u';'))
        source = source.chopped(1).trimmed();
    return source;
}

// A list whose columns all come straight from one table (the key first) can read its pages from
// that table by key: its conditions, which may hold costly subqueries, held when it was read.
QString directPageSql(sqlite3_stmt* stmt) {
    const int n = sqlite3_column_count(stmt);
    const char* table = n > 0 ? sqlite3_column_table_name(stmt, 0) : nullptr;
    if (!table)
        return {};
    QStringList columns;
    for (int i = 0; i < n; ++i) {
        const char* t = sqlite3_column_table_name(stmt, i);
        const char* origin = sqlite3_column_origin_name(stmt, i);
        const char* db = sqlite3_column_database_name(stmt, i);
        if (!t || !origin || !db || qstrcmp(t, table) != 0 || qstrcmp(db, "main") != 0)
            return {};
        columns << quoted(origin) + QStringLiteral(" AS ") + quoted(sqlite3_column_name(stmt, i));
    }
    // The page's keys and the closing parenthesis are appended when a page is read.
    return QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM ") +
           quoted(table) + QStringLiteral(" WHERE ") + quoted(sqlite3_column_origin_name(stmt, 0)) +
           QStringLiteral(" IN (");
}

} // namespace

std::unique_ptr<KeysetRows> KeysetRows::read(sqlite3_stmt* stmt, std::shared_ptr<Connection> conn,
                                             const QString& sql, std::vector<ColumnKind> kinds,
                                             int* rc, int kept, const QString& rowSource) {
    std::unique_ptr<KeysetRows> rows(new KeysetRows);
    if (kept > 0 && kept < int(kinds.size()))
        rows->m_kept = kept;
    // The kept column's distinct values by their stored bytes (Null apart).
    KeptIndex keptIndex;
    std::uint32_t keptNull = UINT32_MAX;
    int step;
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 0) != SQLITE_INTEGER) {
            *rc = SQLITE_DONE;
            return nullptr;
        }
        rows->m_keys.push_back(sqlite3_column_int64(stmt, 0));
        if (rows->m_kept < 0)
            continue;
        std::uint32_t* slot = &keptNull;
        if (sqlite3_column_type(stmt, kept) != SQLITE_NULL) {
            const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, kept));
            const std::string_view bytes(text ? text : "",
                                         std::size_t(sqlite3_column_bytes(stmt, kept)));
            auto found = keptIndex.find(bytes);
            if (found == keptIndex.end())
                found = keptIndex.emplace(std::string(bytes), UINT32_MAX).first;
            slot = &found->second;
        }
        if (*slot == UINT32_MAX) {
            *slot = std::uint32_t(rows->m_keptValues.size());
            rows->m_keptValues.push_back(columnValue(stmt, kept, kinds[std::size_t(kept)]));
        }
        rows->m_keptOfRow.push_back(*slot);
    }
    *rc = step;
    if (step != SQLITE_DONE || !allDistinct(rows->m_keys))
        return nullptr;
    rows->m_conn = std::move(conn);
    rows->m_sql = enclosable(sql);
    rows->m_keyName =
        u'"' +
        QString::fromUtf8(sqlite3_column_name(stmt, 0)).replace(u'"', QStringLiteral("\"\"")) +
        u'"';
    rows->m_kinds = std::move(kinds);
    rows->m_pageSql = directPageSql(stmt);
    // SQLite moves the outer key test into the row source and looks its rows up by key.
    if (rows->m_pageSql.isEmpty() && !rowSource.trimmed().isEmpty())
        rows->m_pageSql = QStringLiteral("SELECT * FROM (\n%1\n) WHERE %2 IN (")
                              .arg(enclosable(rowSource), rows->m_keyName);
    return rows;
}

void KeysetRows::keep(int row, Row values) const {
    auto it = m_cache.find(row);
    if (it != m_cache.end()) {
        it->second = std::move(values);
        return;
    }
    while (m_cache.size() >= kCacheRows && !m_cacheOrder.empty()) {
        m_cache.erase(m_cacheOrder.front());
        m_cacheOrder.pop_front();
    }
    m_cache.emplace(row, std::move(values));
    m_cacheOrder.push_back(row);
}

void KeysetRows::load(std::span<const int> rows) const {
    std::vector<int> wanted;
    for (int row : rows) {
        if (row >= 0 && row < rowCount() && !holds(row) &&
            std::find(wanted.begin(), wanted.end(), row) == wanted.end())
            wanted.push_back(row);
        if (wanted.size() >= kCacheRows / 2)
            break;
    }
    const int columns = int(m_kinds.size());
    for (std::size_t first = 0; first < wanted.size(); first += kKeysPerStatement) {
        const std::size_t count = std::min<std::size_t>(kKeysPerStatement, wanted.size() - first);
        std::unordered_map<std::int64_t, int> rowOfKey;
        Params keys;
        QStringList marks;
        for (std::size_t i = first; i < first + count; ++i) {
            const std::int64_t key = m_keys[std::size_t(wanted[i])];
            rowOfKey.emplace(key, wanted[i]);
            keys << Variant(static_cast<long long>(key));
            marks << QStringLiteral("?");
        }
        // Otherwise the outer test reaches the base table's key through the query, so SQLite
        // looks the rows up by key instead of running the whole query.
        const QString sql = m_pageSql.isEmpty()
                                ? QStringLiteral("SELECT * FROM (\n%1\n) WHERE %2 IN (%3)")
                                      .arg(m_sql, m_keyName, marks.join(u','))
                                : m_pageSql + marks.join(u',') + u')';
        StatementPtr stmt = m_conn->prepare(sql, keys);
        if (sqlite3_column_count(stmt.get()) != columns)
            throw ComError(ComError::ProviderError,
                           QStringLiteral("列表的列已改变，请刷新: ") + m_sql,
                           QStringLiteral("Recordset"));
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            const auto it = rowOfKey.find(sqlite3_column_int64(stmt.get(), 0));
            if (it == rowOfKey.end())
                continue;
            Row values(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c)
                values[std::size_t(c)] = columnValue(stmt.get(), c, m_kinds[std::size_t(c)]);
            keep(it->second, std::move(values));
            rowOfKey.erase(it);
        }
        if (rc != SQLITE_DONE)
            throw m_conn->lastError(sql);
        // A row deleted since the list was read keeps its key and shows no values.
        for (const auto& [key, row] : rowOfKey) {
            Row values(static_cast<std::size_t>(columns));
            values[0] = Variant(static_cast<long long>(key));
            keep(row, std::move(values));
        }
        m_loaded += count;
    }
}

const KeysetRows::Row& KeysetRows::cached(int row) const {
    auto it = m_cache.find(row);
    if (it == m_cache.end()) {
        std::vector<int> page;
        for (int r = row; r < std::min(rowCount(), row + kPage); ++r)
            page.push_back(r);
        load(page);
        it = m_cache.find(row);
    }
    return it->second;
}

Variant KeysetRows::value(int row, int column) const {
    return cached(row)[std::size_t(column)];
}

void KeysetRows::readRow(int row, std::vector<Variant>& out) const {
    out = cached(row);
}

std::vector<std::vector<Variant>> KeysetRows::columnValues(const std::vector<int>& columns) const {
    std::vector<std::vector<Variant>> result(columns.size());
    for (auto& values : result)
        values.resize(m_keys.size());
    // The keys and the kept column are at hand; only other columns need the query.
    if (std::all_of(columns.begin(), columns.end(),
                    [&](int c) { return c == 0 || (c == m_kept && m_kept > 0); })) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            auto& values = result[c];
            for (size_t row = 0; row < m_keys.size(); ++row)
                values[row] = columns[c] == 0 ? Variant(static_cast<long long>(m_keys[row]))
                                              : m_keptValues[m_keptOfRow[row]];
        }
        return result;
    }
    StatementPtr stmt = m_conn->prepare(m_sql);
    std::unordered_map<std::int64_t, int> rowOfKey; // made only when the order has changed
    int next = 0;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        const std::int64_t key = sqlite3_column_int64(stmt.get(), 0);
        int row = -1;
        if (next < rowCount() && m_keys[std::size_t(next)] == key) {
            row = next++;
        } else {
            if (rowOfKey.empty()) {
                for (int r = 0; r < rowCount(); ++r)
                    rowOfKey.emplace(m_keys[std::size_t(r)], r);
            }
            const auto it = rowOfKey.find(key);
            if (it == rowOfKey.end())
                continue; // a row added since the list was read
            row = it->second;
        }
        for (std::size_t c = 0; c < columns.size(); ++c)
            result[c][std::size_t(row)] =
                columnValue(stmt.get(), columns[c], m_kinds[std::size_t(columns[c])]);
    }
    if (rc != SQLITE_DONE)
        throw m_conn->lastError(m_sql);
    return result;
}

std::vector<std::pair<QString, std::int64_t>>
KeysetRows::textCounts(int column, std::span<const int> rows) const {
    if (column != m_kept || m_kept <= 0)
        return RowSource::textCounts(column, rows);
    std::vector<std::int64_t> rowsOfValue(m_keptValues.size());
    for (int row : rows)
        ++rowsOfValue[m_keptOfRow[std::size_t(row)]];
    // Values in the order first met, as the general count gives them.
    std::vector<std::uint32_t> order;
    std::vector<bool> met(m_keptValues.size());
    for (int row : rows) {
        const std::uint32_t value = m_keptOfRow[std::size_t(row)];
        if (!met[value]) {
            met[value] = true;
            order.push_back(value);
            if (order.size() == m_keptValues.size())
                break;
        }
    }
    std::vector<std::pair<QString, std::int64_t>> counts;
    for (std::uint32_t value : order) {
        if (!m_keptValues[value].isNull())
            counts.emplace_back(m_keptValues[value].str(), rowsOfValue[value]);
    }
    return counts;
}

void KeysetRows::keepValue(int row, const Variant& value) {
    if (m_kept < 0)
        return;
    // Written rows are few: a linear search for a value stored already is enough.
    const auto it = std::find_if(m_keptValues.begin(), m_keptValues.end(), [&](const Variant& v) {
        return v.isNull() == value.isNull() && (v.isNull() || v == value);
    });
    const auto index = std::uint32_t(it - m_keptValues.begin());
    if (it == m_keptValues.end())
        m_keptValues.push_back(value);
    if (std::size_t(row) == m_keptOfRow.size())
        m_keptOfRow.push_back(index);
    else
        m_keptOfRow.at(std::size_t(row)) = index;
}

int KeysetRows::append(const std::vector<Variant>& values) {
    m_keys.push_back(values.at(0).toLong());
    const int row = rowCount() - 1;
    keepValue(row, values.at(std::size_t(std::max(m_kept, 0))));
    keep(row, values);
    return row;
}

void KeysetRows::replace(int row, const std::vector<Variant>& values) {
    keepValue(row, values.at(std::size_t(std::max(m_kept, 0))));
    keep(row, values);
}
