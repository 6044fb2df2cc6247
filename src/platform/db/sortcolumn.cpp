#include "platform/db/sortcolumn.h"

#include <algorithm>
#include <vector>

namespace {

// Each unit of the Basic Multilingual Plane case folded, made once: a long column folds many
// units, and a lookup costs less than the call.
const std::vector<char32_t>& foldedUnits() {
    static const std::vector<char32_t> table = [] {
        std::vector<char32_t> t(0x10000);
        for (char32_t u = 0; u < 0x10000; ++u)
            t[u] = QChar::toCaseFolded(u);
        return t;
    }();
    return table;
}

// `text` with each unit case folded as QString's case-blind comparison folds it, or false when
// that comparison would not compare the folded units one for one (surrogates).
bool foldUnits(const QString& text, QString& folded) {
    folded = text;
    const std::vector<char32_t>& fold = foldedUnits();
    const QChar* units = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = units[i].unicode();
        if (QChar::isSurrogate(u))
            return false;
        const char32_t f = fold[u];
        if (f > 0xFFFF)
            return false;
        if (f != u)
            folded[i] = QChar(char16_t(f));
    }
    return true;
}

} // namespace

SortColumn::SortColumn(std::vector<Variant> values)
    : m_values(std::move(values)) {
    m_rank.resize(m_values.size());
    m_folded.resize(m_values.size());
    for (std::size_t i = 0; i < m_values.size(); ++i)
        set(int(i), m_values[i]);
}

void SortColumn::set(int row, const Variant& value) {
    const std::size_t r = std::size_t(row);
    if (r == m_values.size()) {
        m_values.push_back(value);
        m_rank.push_back(kNull);
        m_folded.emplace_back();
    } else if (&m_values[r] != &value) {
        m_values[r] = value;
    }
    m_folded[r].clear();
    if (value.isNull()) {
        m_rank[r] = kNull;
    } else if (value.type() != Variant::Type::Text) {
        m_rank[r] = kOther;
    } else {
        m_rank[r] = foldUnits(value.toText(), m_folded[r]) ? kFolded : kText;
        if (m_rank[r] == kText)
            m_folded[r].clear();
    }
}

int SortColumn::slowCompare(int a, int b) const {
    // Texts held folded or as they are form one group, compared as Variant::compare does.
    const auto group = [this](int row) { return std::min<int>(m_rank[std::size_t(row)], kFolded); };
    const int ga = group(a), gb = group(b);
    if (ga != gb)
        return ga < gb ? -1 : 1;
    return Variant::compare(m_values[std::size_t(a)], m_values[std::size_t(b)]);
}
