#pragma once

#include "platform/db/variant.h"

#include <QString>
#include <cstdint>
#include <vector>

// One column's values by snapshot row, made once into keys that order exactly as
// Variant::compare does: a recordset keeps them, so that sorting again by the column (a header
// clicked twice) needs neither the database nor a case-folding comparison of texts. A text is
// case folded once, unit by unit as a case-blind comparison folds it, and folded texts compare
// unit by unit.
class SortColumn {
public:
    explicit SortColumn(std::vector<Variant> values);

    int rowCount() const { return int(m_values.size()); }
    // <0, 0 or >0 as Variant::compare of the two rows' values.
    int compare(int a, int b) const {
        if (m_rank[std::size_t(a)] == kFolded && m_rank[std::size_t(b)] == kFolded)
            return QString::compare(m_folded[std::size_t(a)], m_folded[std::size_t(b)],
                                    Qt::CaseSensitive);
        return slowCompare(a, b);
    }
    // A row's new value (`row` == rowCount() adds one), when the recordset writes it.
    void set(int row, const Variant& value);

private:
    // Null sorts first, then numbers, dates and the like, then texts.
    enum Rank : std::uint8_t { kNull, kOther, kFolded, kText };
    int slowCompare(int a, int b) const;

    std::vector<Variant> m_values;
    std::vector<std::uint8_t> m_rank;
    // A text's folded form (kFolded), sharing the text when folding changes nothing. A text
    // whose folding cannot be held unit for unit (one beyond the Basic Multilingual Plane) is
    // ranked kText and compared as Variant::compare does.
    std::vector<QString> m_folded;
};
