#pragma once

#include "platform/db/connection.h"
#include "platform/db/rowsource.h"
#include "platform/db/variant.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct sqlite3_stmt;

// A snapshot of a query's rows, held compactly: each row is one run of bytes in a shared arena, a
// tag per cell followed by the stored value (small whole numbers in one or two bytes, texts as
// their UTF-8 bytes, dates in the stored text form packed into a number). Values become Variants
// only when asked for, under the column's declared kind, so a snapshot costs about what its
// stored bytes cost. A store is read on one thread: it remembers the cell it found last.
class RowStore final : public RowSource {
public:
    explicit RowStore(std::vector<ColumnKind> kinds);

    int rowCount() const override { return int(m_rows.size()); }
    int columnCount() const { return int(m_kinds.size()); }
    ColumnKind kind(int column) const { return m_kinds[size_t(column)]; }

    // Steps the statement to its end, keeping every row (its columns are those given at
    // construction); returns SQLite's last result code, SQLITE_DONE when all went well.
    int readFrom(sqlite3_stmt* stmt);
    // Stores values as the database would hand them back; returns the new row's index.
    int append(const std::vector<Variant>& values) override;
    void replace(int row, const std::vector<Variant>& values) override;

    Variant value(int row, int column) const override;
    void readRow(int row, std::vector<Variant>& out) const override;
    // Texts, whole numbers of plain columns and dates straight from their stored bytes.
    void appendText(int row, int column, QString& out) const override;

    struct Pending; // a cell on its way into the arena

private:
    using Byte = unsigned char;
    const Byte* write(const std::vector<Pending>& cells, std::size_t bound);
    const Byte* cell(int row, int column) const;
    Byte* room(std::size_t bytes);
    void store(const std::vector<Variant>& values, const Byte** slot);

    std::vector<ColumnKind> m_kinds;
    std::vector<std::unique_ptr<Byte[]>> m_chunks;
    Byte* m_free = nullptr;
    std::size_t m_freeBytes = 0;
    std::vector<const Byte*> m_rows;
    // The cell `cell` found last: column `column` of the row whose bytes start at `row` (bytes
    // that a replaced row leaves behind stay in the arena, so a replaced row never matches).
    struct LastCell {
        const Byte* row = nullptr;
        int column = 0;
        const Byte* cell = nullptr;
    };
    mutable LastCell m_last;
};
