#pragma once

#include "platform/db/connection.h"
#include "platform/db/variant.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3_stmt;

// Rows of cells copied from a statement as SQLite stores them, each made into a value only when
// first asked for: a list's first screen is taken while the list is read, yet most of its
// columns are hidden or off to the side, and making a value (a text decoded, a date parsed)
// costs many times the copy.
class StoredCells {
public:
    StoredCells() = default;
    explicit StoredCells(std::vector<ColumnKind> kinds);

    // Room for `rows` rows, so that adding them moves no cell.
    void reserve(int rows);
    // Copies the statement's current row as the next row.
    void add(sqlite3_stmt* stmt);

    // Whether `row` holds the copy still (it was not dropped).
    bool has(int row) const {
        return row >= 0 && std::size_t(row) < m_dropped.size() && !m_dropped[std::size_t(row)];
    }
    // The value of a row it has, made on the first ask, as columnValue() makes it.
    const Variant& value(int row, int column) const;
    std::vector<Variant> row(int row) const;
    // Forgets a row's copy: its values were read again or written since.
    void drop(int row);

private:
    // A cell as SQLite gave it: its storage class, its number or where its bytes are.
    struct Cell {
        std::int64_t integer = 0;
        double real = 0;
        std::uint32_t at = 0;
        std::uint32_t bytes = 0;
        int type = 0;
        bool noText = false; // SQLite gave no pointer (an empty blob)
    };

    std::vector<ColumnKind> m_kinds;
    std::vector<Cell> m_cells;   // row by row
    std::string m_text;          // every text and blob cell's bytes, one after another
    std::vector<bool> m_dropped; // by row
    mutable std::vector<std::optional<Variant>> m_values; // by cell, once made
};
