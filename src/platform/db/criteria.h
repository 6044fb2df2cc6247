#pragma once

#include "platform/db/variant.h"

#include <QRegularExpression>
#include <QString>
#include <functional>
#include <vector>

// The criteria of a recordset's Filter and Find: "col op value" tests joined by AND and OR (AND
// binding closer), op one of = <> < > <= >= LIKE, values 'text', #date#, numbers, True, False or
// Null. LIKE takes * or % for any run of characters and matches ignoring case.
class Criteria {
public:
    using ColumnLookup = std::function<int(const QString& name)>;

    // Throws ComError on a malformed text or an unknown column.
    Criteria(const QString& text, const ColumnLookup& lookup);

    bool matches(const std::function<const Variant&(int column)>& value) const;
    // The columns the tests read, each once.
    std::vector<int> columns() const;

private:
    enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like };
    struct Test {
        int column;
        Op op;
        Variant value;
        QRegularExpression pattern;
    };
    static bool evaluate(const Test& t, const Variant& v);

    std::vector<std::vector<Test>> m_anyOf; // OR of AND-groups
};
