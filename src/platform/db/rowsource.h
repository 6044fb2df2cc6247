#pragma once

#include "platform/db/variant.h"

#include <QHash>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// Where a recordset's rows live. Rows are numbered in the order the query returned them; a
// recordset's sort and filter only reorder these numbers.
class RowSource {
public:
    virtual ~RowSource() = default;

    virtual int rowCount() const = 0;

    // Whether `row`'s values can be read without asking the database.
    virtual bool holds(int /*row*/) const { return true; }
    // Reads the values of these rows in one go, so that reading them afterwards is cheap.
    virtual void load(std::span<const int> /*rows*/) const {}
    // Rows whose values have been read from the database so far.
    virtual std::size_t rowsLoaded() const { return std::size_t(rowCount()); }

    virtual Variant value(int row, int column) const = 0;
    virtual void readRow(int row, std::vector<Variant>& out) const = 0;
    // Appends the value's text (Variant::str) to `out`: nothing for Null. Exports write every
    // cell this way; a source may do it without making the value.
    virtual void appendText(int row, int column, QString& out) const {
        const Variant v = value(row, column);
        if (!v.isNull())
            out += v.str();
    }

    // Every row's values of `columns`: one vector per column, indexed by row. Sort, filter and
    // find read through this, so that a source fetching rows lazily answers in one pass.
    virtual std::vector<std::vector<Variant>> columnValues(const std::vector<int>& columns) const {
        std::vector<std::vector<Variant>> result(columns.size());
        for (std::size_t c = 0; c < columns.size(); ++c) {
            result[c].resize(std::size_t(rowCount()));
            for (int row = 0; row < rowCount(); ++row)
                result[c][std::size_t(row)] = value(row, columns[c]);
        }
        return result;
    }

    // The distinct texts of `column` in `rows` with the number of those rows holding each, in the
    // order first met; Null is not counted. Texts are told apart as stored (case counts).
    virtual std::vector<std::pair<QString, std::int64_t>>
    textCounts(int column, std::span<const int> rows) const {
        const std::vector<Variant> values = std::move(columnValues({column}).front());
        std::vector<std::pair<QString, std::int64_t>> counts;
        QHash<QString, std::size_t> slot;
        for (int row : rows) {
            const Variant& v = values[std::size_t(row)];
            if (v.isNull())
                continue;
            const QString text = v.str();
            const auto it = slot.constFind(text);
            if (it != slot.constEnd()) {
                ++counts[*it].second;
                continue;
            }
            slot.insert(text, counts.size());
            counts.emplace_back(text, 1);
        }
        return counts;
    }

    // Rows written through the recordset: the values as the database now holds them.
    virtual int append(const std::vector<Variant>& values) = 0;
    virtual void replace(int row, const std::vector<Variant>& values) = 0;
};
