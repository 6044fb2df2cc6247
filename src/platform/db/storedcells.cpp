#include "platform/db/storedcells.h"

#include <sqlite3.h>

StoredCells::StoredCells(std::vector<ColumnKind> kinds)
    : m_kinds(std::move(kinds)) {}

void StoredCells::add(sqlite3_stmt* stmt) {
    for (std::size_t c = 0; c < m_kinds.size(); ++c) {
        const int i = int(c);
        Cell cell;
        cell.type = sqlite3_column_type(stmt, i);
        switch (cell.type) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
            cell.integer = sqlite3_column_int64(stmt, i);
            cell.real = double(cell.integer);
            break;
        case SQLITE_FLOAT:
            cell.integer = sqlite3_column_int64(stmt, i);
            cell.real = sqlite3_column_double(stmt, i);
            break;
        default: {
            // A blob is read as text, as columnValue reads it.
            cell.type = SQLITE_TEXT;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            cell.bytes = std::uint32_t(sqlite3_column_bytes(stmt, i));
            cell.noText = !text;
            cell.at = std::uint32_t(m_text.size());
            if (text)
                m_text.append(text, cell.bytes);
        }
        }
        m_cells.push_back(cell);
    }
    ++m_rows;
    m_dropped.push_back(false);
    m_values.resize(m_cells.size());
    m_made.resize(m_cells.size());
}

const Variant& StoredCells::value(int row, int column) const {
    const std::size_t i = std::size_t(row) * m_kinds.size() + std::size_t(column);
    if (!m_made[i]) {
        const Cell& c = m_cells[i];
        m_values[i] = storedValue(m_kinds[std::size_t(column)], c.type, c.integer, c.real,
                                  c.noText ? nullptr : m_text.data() + c.at, int(c.bytes));
        m_made[i] = true;
    }
    return m_values[i];
}

std::vector<Variant> StoredCells::row(int row) const {
    std::vector<Variant> values(m_kinds.size());
    for (std::size_t c = 0; c < values.size(); ++c)
        values[c] = value(row, int(c));
    return values;
}

void StoredCells::drop(int row) {
    if (row >= 0 && row < m_rows)
        m_dropped[std::size_t(row)] = true;
}
