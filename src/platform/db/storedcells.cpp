#include "platform/db/storedcells.h"

#include <sqlite3.h>

StoredCells::StoredCells(std::vector<ColumnKind> kinds)
    : m_kinds(std::move(kinds)) {}

void StoredCells::reserve(int rows) {
    m_cells.reserve(std::size_t(rows) * m_kinds.size());
    m_dropped.reserve(std::size_t(rows));
}

void StoredCells::add(sqlite3_stmt* stmt) {
    for (std::size_t c = 0; c < m_kinds.size(); ++c) {
        // The value is taken from the statement once and read from there, as the list's keys
        // are: each column call checks the statement anew.
        sqlite3_value* value = sqlite3_column_value(stmt, int(c));
        Cell& cell = m_cells.emplace_back();
        cell.type = sqlite3_value_type(value);
        switch (cell.type) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
            cell.integer = sqlite3_value_int64(value);
            cell.real = double(cell.integer);
            break;
        case SQLITE_FLOAT:
            cell.integer = sqlite3_value_int64(value);
            cell.real = sqlite3_value_double(value);
            break;
        default: {
            // A text's bytes as stored (sqlite3_value_text would copy them to end them with a
            // zero byte); a blob read as text, as columnValue reads it.
            const auto* text = cell.type == SQLITE_TEXT
                                   ? static_cast<const char*>(sqlite3_value_blob(value))
                                   : reinterpret_cast<const char*>(sqlite3_value_text(value));
            if (cell.type == SQLITE_TEXT && !text)
                text = ""; // an empty text
            cell.type = SQLITE_TEXT;
            cell.bytes = std::uint32_t(sqlite3_value_bytes(value));
            cell.noText = !text;
            cell.at = std::uint32_t(m_text.size());
            if (text)
                m_text.append(text, cell.bytes);
        }
        }
    }
    m_dropped.push_back(false);
}

const Variant& StoredCells::value(int row, int column) const {
    const std::size_t i = std::size_t(row) * m_kinds.size() + std::size_t(column);
    m_values.resize(m_cells.size());
    std::optional<Variant>& made = m_values[i];
    if (!made) {
        const Cell& c = m_cells[i];
        made = storedValue(m_kinds[std::size_t(column)], c.type, c.integer, c.real,
                           c.noText ? nullptr : m_text.data() + c.at, int(c.bytes));
    }
    return *made;
}

std::vector<Variant> StoredCells::row(int row) const {
    std::vector<Variant> values(m_kinds.size());
    for (std::size_t c = 0; c < values.size(); ++c)
        values[c] = value(row, int(c));
    return values;
}

void StoredCells::drop(int row) {
    if (has(row))
        m_dropped[std::size_t(row)] = true;
}
