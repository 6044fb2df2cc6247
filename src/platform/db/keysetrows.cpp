#include "platform/db/keysetrows.h"

#include "platform/db/safemap.h"

#include <QStringList>
#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <deque>
#include <functional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Rows kept at most; a screen shows a few dozen.
constexpr std::size_t kCacheRows = 8 * KeysetRows::kPage;
// Keys bound in one statement, well under SQLite's limit on parameters.
constexpr int kKeysPerStatement = 500;

// The row vectors of the last list let go, for the next list read on the thread: a long list's
// are megabytes, and fresh memory costs a page fault per page while the vectors grow.
template <class T> std::vector<T>& spare() {
    thread_local std::vector<T> vector;
    return vector;
}
template <class T> std::vector<T> takeSpare() {
    std::vector<T> vector = std::exchange(spare<T>(), {});
    vector.clear();
    return vector;
}
template <class T> void giveSpare(std::vector<T>& vector) {
    if (vector.capacity() > spare<T>().capacity())
        spare<T>() = std::move(vector);
}
// A short list read into a long list's vector gives it back at once, for the next long one.
template <class T> void fitSpare(std::vector<T>& vector) {
    if (vector.capacity() <= 4 * vector.size() + 4096)
        return;
    std::vector<T> fitted(vector.begin(), vector.end());
    giveSpare(vector);
    vector = std::move(fitted);
}

bool allDistinct(const std::vector<std::int64_t>& keys) {
    // A list in the table's own order has rising keys: one pass tells.
    if (std::adjacent_find(keys.begin(), keys.end(), std::greater_equal<>()) == keys.end())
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

// The kept column's distinct values by their stored bytes, each with a number, in an open
// table looked up once per row of a long list. The lookup is on the path of every row, so it is
// kept short: the bytes hashed in two lanes that multiply side by side, a slot whose hash also
// tells that it is used, and the bytes compared only when the hashes agree.
class KeptIndex {
public:
    // The number of `bytes`, to be set by the caller while it is UINT32_MAX (new bytes). The
    // reference holds until the next call.
    std::uint32_t& at(std::string_view bytes) {
        if (2 * (m_count + 1) > m_slots.size())
            grow();
        const std::uint64_t hash = hashOf(bytes) | 1; // 0 marks a free slot
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash >> m_shift;; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (slot.hash == hash && slot.size == bytes.size() &&
                std::memcmp(slot.bytes, bytes.data(), bytes.size()) == 0)
                return slot.number;
            if (slot.hash == 0) {
                const std::string& kept = m_bytes.emplace_back(bytes);
                slot = {hash, kept.data(), kept.size(), UINT32_MAX};
                ++m_count;
                return slot.number;
            }
        }
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        const char* bytes = nullptr; // in m_bytes
        std::size_t size = 0;
        std::uint32_t number = UINT32_MAX;
    };

    // Words read in place: an e-mail is a few words long, and a call per row would cost more.
    static std::uint64_t word(const char* at) {
        std::uint64_t w;
        std::memcpy(&w, at, sizeof w);
        return w;
    }

    // Every byte counts, so that no file's values can be made to share a slot wholesale; the
    // table's place is taken from the high bits, which the last multiplication mixes best.
    static std::uint64_t hashOf(std::string_view bytes) {
        const char* p = bytes.data();
        const std::size_t n = bytes.size();
        std::uint64_t a = 0x9e3779b97f4a7c15ULL ^ n;
        std::uint64_t b = 0xc2b2ae3d27d4eb4fULL;
        std::size_t i = 0;
        for (; i + 16 <= n; i += 16) {
            a = (a ^ word(p + i)) * 0xbf58476d1ce4e5b9ULL;
            b = (b ^ word(p + i + 8)) * 0x94d049bb133111ebULL;
            a ^= a >> 31;
            b ^= b >> 29;
        }
        if (n >= 8) {
            if (n - i > 8)
                a ^= word(p + i);
            b ^= word(p + n - 8); // overlaps the bytes before it
        } else {
            std::uint64_t w = 0;
            for (; i < n; ++i)
                w = (w << 8) | std::uint8_t(p[i]);
            b ^= w;
        }
        const std::uint64_t h = (a ^ (b * 0xff51afd7ed558ccdULL)) * 0xc4ceb9fe1a85ec53ULL;
        return h ^ (h >> 32);
    }

    void grow() {
        std::vector<Slot> old(std::max<std::size_t>(16, m_slots.size() * 2));
        old.swap(m_slots);
        m_shift = 64 - std::size_t(std::countr_zero(m_slots.size()));
        const std::size_t mask = m_slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.hash == 0)
                continue;
            std::size_t i = slot.hash >> m_shift;
            while (m_slots[i].hash != 0)
                i = (i + 1) & mask;
            m_slots[i] = slot;
        }
    }

    std::vector<Slot> m_slots;       // a power of two of them, at most half used
    std::deque<std::string> m_bytes; // each value's bytes, where its slot points
    std::size_t m_count = 0;
    std::size_t m_shift = 64; // from a hash to its first slot: 64 less the table's bits
};

QString quoted(const std::string& name) {
    return u'"' + QString::fromStdString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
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
QString directPageSql(const std::vector<KeysetRows::ColumnName>& columns) {
    if (columns.empty() || columns.front().table.empty())
        return {};
    const std::string& table = columns.front().table;
    QStringList selected;
    for (const KeysetRows::ColumnName& c : columns) {
        if (!c.inMain || c.origin.empty() || c.table != table)
            return {};
        selected << quoted(c.origin) + QStringLiteral(" AS ") + quoted(c.name);
    }
    // The page's keys and the closing parenthesis are appended when a page is read.
    return QStringLiteral("SELECT ") + selected.join(u',') + QStringLiteral(" FROM ") +
           quoted(table) + QStringLiteral(" WHERE ") + quoted(columns.front().origin) +
           QStringLiteral(" IN (");
}

// The values of the statement's current row, each under its column's kind.
std::vector<Variant> valuesOf(sqlite3_stmt* stmt, const std::vector<ColumnKind>& kinds) {
    std::vector<Variant> values(kinds.size());
    for (std::size_t c = 0; c < kinds.size(); ++c)
        values[c] = columnValue(stmt, int(c), kinds[c]);
    return values;
}

} // namespace

std::unique_ptr<KeysetRows> KeysetRows::read(sqlite3_stmt* stmt, std::shared_ptr<Connection> conn,
                                             const QString& sql, std::vector<ColumnKind> kinds,
                                             int* rc, int kept, const QString& rowSource) {
    std::unique_ptr<KeysetRows> rows(new KeysetRows);
    rows->m_first = StoredCells(kinds);
    rows->m_first.reserve(kFirstRows);
    rows->m_keys = takeSpare<std::int64_t>();
    rows->m_keptOfRow = takeSpare<std::uint32_t>();
    if (kept > 0 && kept < int(kinds.size()))
        rows->m_kept = kept;
    // The kept column's distinct values by their stored bytes (Null apart).
    KeptIndex keptIndex;
    std::uint32_t keptNull = UINT32_MAX;
    int step;
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
        // Each value is taken from the statement once and read from there: every column call
        // checks the statement anew, which on a long list costs as much as the reading. The
        // connection is used by this thread alone.
        sqlite3_value* key = sqlite3_column_value(stmt, 0);
        if (sqlite3_value_type(key) != SQLITE_INTEGER) {
            *rc = SQLITE_DONE;
            return nullptr;
        }
        rows->m_keys.push_back(sqlite3_value_int64(key));
        // The first screen is shown at once: its cells are taken here rather than read again.
        if (rows->m_keys.size() <= std::size_t(kFirstRows)) {
            rows->m_first.add(stmt);
            ++rows->m_loaded;
        }
        if (rows->m_kept < 0)
            continue;
        std::uint32_t* slot = &keptNull;
        sqlite3_value* value = sqlite3_column_value(stmt, kept);
        // Bytes are no Null; only an empty value needs its type asked.
        const auto* text = static_cast<const char*>(sqlite3_value_blob(value));
        if (text || sqlite3_value_type(value) != SQLITE_NULL) {
            slot = &keptIndex.at(
                std::string_view(text ? text : "", std::size_t(sqlite3_value_bytes(value))));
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
    fitSpare(rows->m_keys);
    fitSpare(rows->m_keptOfRow);
    rows->m_conn = std::move(conn);
    rows->m_sql = enclosable(sql);
    // The columns' names as the statement gives them: the statements that read pages or other
    // columns later are made from them when first needed.
    const auto text = [](const char* name) { return name ? std::string(name) : std::string(); };
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        const char* db = sqlite3_column_database_name(stmt, i);
        rows->m_columns.push_back(
            {text(sqlite3_column_name(stmt, i)), text(sqlite3_column_origin_name(stmt, i)),
             text(sqlite3_column_table_name(stmt, i)), db && std::strcmp(db, "main") == 0});
    }
    rows->m_kinds = std::move(kinds);
    rows->m_rowSource = rowSource;
    return rows;
}

KeysetRows::~KeysetRows() {
    giveSpare(m_keys);
    giveSpare(m_keptOfRow);
}

QString KeysetRows::keyName() const {
    return quoted(m_columns.front().name);
}

const QStringList& KeysetRows::names() const {
    if (!m_names) {
        QStringList names;
        for (const ColumnName& c : m_columns) {
            const QString name = quoted(c.name);
            if (names.contains(name, Qt::CaseInsensitive)) {
                names.clear();
                break;
            }
            names << name;
        }
        m_names = std::move(names);
    }
    return *m_names;
}

const QString& KeysetRows::pageSql() const {
    if (!m_pageSql) {
        QString sql = directPageSql(m_columns);
        // SQLite moves the outer key test into the row source and looks its rows up by key.
        if (sql.isEmpty() && !m_rowSource.trimmed().isEmpty())
            sql = QStringLiteral("SELECT * FROM (\n%1\n) WHERE %2 IN (")
                      .arg(enclosable(m_rowSource), keyName());
        m_pageSql = std::move(sql);
    }
    return *m_pageSql;
}

void KeysetRows::keep(int row, Row values) const {
    m_first.drop(row);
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
        const QString sql = pageSql().isEmpty()
                                ? QStringLiteral("SELECT * FROM (\n%1\n) WHERE %2 IN (%3)")
                                      .arg(m_sql, keyName(), marks.join(u','))
                                : pageSql() + marks.join(u',') + u')';
        const std::uint64_t faults = safe_map::faultCount();
        StatementPtr stmt = m_conn->prepare(sql, keys);
        if (sqlite3_column_count(stmt.get()) != columns)
            throw ComError(ComError::ProviderError, QStringLiteral("列表的列已改变，请刷新"),
                           QStringLiteral("Recordset"));
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            m_conn->refuseFaulted(faults);
            const auto it = rowOfKey.find(sqlite3_column_int64(stmt.get(), 0));
            if (it == rowOfKey.end())
                continue;
            keep(it->second, valuesOf(stmt.get(), m_kinds));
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
    if (m_first.has(row))
        return m_first.value(row, column);
    return cached(row)[std::size_t(column)];
}

void KeysetRows::readRow(int row, std::vector<Variant>& out) const {
    out = m_first.has(row) ? m_first.row(row) : cached(row);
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
    // Only the key and these columns, when the list's columns can be named: SQLite then reads
    // no other column of the rows, and leaves out the list's order, which the keys give.
    QString sql = m_sql;
    std::vector<int> at = columns; // each column's place in the statement
    if (const QStringList& named = names(); !named.isEmpty()) {
        QStringList selected{named.front()};
        for (std::size_t c = 0; c < columns.size(); ++c) {
            at[c] = int(c) + 1;
            selected << named[columns[c]];
        }
        sql = QStringLiteral("SELECT %1 FROM (\n%2\n)").arg(selected.join(u','), m_sql);
    }
    const std::uint64_t faults = safe_map::faultCount();
    StatementPtr stmt = m_conn->prepare(sql);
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
                columnValue(stmt.get(), at[c], m_kinds[std::size_t(columns[c])]);
    }
    if (rc != SQLITE_DONE)
        throw m_conn->lastError(sql);
    m_conn->refuseFaulted(faults);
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
