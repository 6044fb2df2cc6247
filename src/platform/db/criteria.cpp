/*
 * Turns a filter text into groups of column tests and checks rows against them. The constructor
 * reads the text from left to right through a lexer, in the order column, operator, value, joiner,
 * and resolves column names to numbers as it goes, so a row check parses nothing and looks up no
 * names. The result is an OR of AND-groups: a row passes at the first group whose tests all hold.
 * Malformed text throws during construction, before any row is read.
 */
#include "platform/db/criteria.h"

#include "platform/db/comerror.h"

#include <algorithm>

namespace {

ComError badCriteria(const QString& text) {
    return ComError(
        3001, QStringLiteral("参数类型不正确，或不在可以接受的范围之内，或与其他参数冲突: ") + text,
        QStringLiteral("Recordset"));
}

// A cursor over the criteria text that moves forward and never back, so the caller must ask for
// the parts in the order they stand. It keeps a reference, so the text must outlive it.
class Lexer {
public:
    explicit Lexer(const QString& text)
        : m_text(text) {}

    void skipBlanks() {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }
    bool atEnd() {
        skipBlanks();
        return m_pos >= m_text.size();
    }
    // A word: letters, digits, underscore and dot.
    QString word() {
        skipBlanks();
        const int start = m_pos;
        while (m_pos < m_text.size() && (m_text.at(m_pos).isLetterOrNumber() ||
                                         m_text.at(m_pos) == u'_' || m_text.at(m_pos) == u'.'))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }
    QString op() {
        skipBlanks();
        // The two-character operators come first: with "<" ahead of "<=", the text "<=5" would
        // give "<" and leave "=5" as the value.
        static const char* ops[] = {"<>", "<=", ">=", "=", "<", ">"};
        for (const char* o : ops) {
            const QString s = QString::fromLatin1(o);
            if (m_text.mid(m_pos, s.size()) == s) {
                m_pos += int(s.size());
                return s;
            }
        }
        return word().toUpper();
    }
    // Reads one literal, whose first character decides its kind: a quote starts text, # a date,
    // anything else a bare word. Throws when nothing is left or the literal fits no kind.
    Variant value() {
        skipBlanks();
        if (m_pos >= m_text.size())
            throw badCriteria(m_text);
        const QChar c = m_text.at(m_pos);
        if (c == u'\'' || c == u'#') {
            ++m_pos;
            QString s;
            while (true) {
                if (m_pos >= m_text.size())
                    throw badCriteria(m_text);
                const QChar ch = m_text.at(m_pos++);
                if (ch == c) {
                    // A doubled quote inside text stands for one: 'O''Neil' gives O'Neil. Dates
                    // have no such escape, so the next # ends them.
                    if (c == u'\'' && m_pos < m_text.size() && m_text.at(m_pos) == u'\'') {
                        s += ch;
                        ++m_pos;
                        continue;
                    }
                    break;
                }
                s += ch;
            }
            if (c == u'\'')
                return Variant(s);
            const Variant d = parseDate(s);
            if (d.isNull())
                throw badCriteria(m_text);
            return d;
        }
        // A bare value runs to the next blank, so "1 OR" gives 1 but "1OR" is one word and is
        // refused.
        const int start = m_pos;
        while (m_pos < m_text.size() && !m_text.at(m_pos).isSpace())
            ++m_pos;
        const QString w = m_text.mid(start, m_pos - start);
        if (w.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
            return {};
        if (w.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return Variant(true);
        if (w.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return Variant(false);
        // Whole numbers are tried first, so large ones keep all their digits, which a double could
        // not hold beyond 2^53.
        bool ok = false;
        const qlonglong n = w.toLongLong(&ok);
        if (ok)
            return Variant(n);
        const double d = w.toDouble(&ok);
        if (ok)
            return Variant(d);
        throw badCriteria(m_text);
    }

    // Tries each format against the whole trimmed text and gives Null when none fits. With slashes
    // the month comes first: 3/4/2024 is March 4. A date without a time means midnight.
    static Variant parseDate(const QString& s) {
        const QString t = s.trimmed();
        for (const char* f : {"yyyy-M-d H:m:s", "yyyy-M-d", "M/d/yyyy H:m:s", "M/d/yyyy"}) {
            const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
            if (dt.isValid())
                return Variant(dt);
        }
        return {};
    }

private:
    const QString& m_text;
    int m_pos = 0;
};

} // namespace

// AND extends the current group and OR closes it: "a=1 OR b=2 AND c=3" gives the groups {a=1} and
// {b=2, c=3}.
Criteria::Criteria(const QString& text, const ColumnLookup& lookup) {
    Lexer lex(text);
    std::vector<Test> group;
    while (true) {
        const QString name = lex.word();
        if (name.isEmpty())
            throw badCriteria(text);
        Test t;
        t.column = lookup(name);
        if (t.column < 0)
            throw ComError(ComError::ItemNotFound,
                           QStringLiteral("在对应所需名称或序数的集合中，未找到项目: ") + name,
                           QStringLiteral("Recordset"));
        const QString op = lex.op();
        if (op == u"=")
            t.op = Op::Eq;
        else if (op == u"<>")
            t.op = Op::Ne;
        else if (op == u"<")
            t.op = Op::Lt;
        else if (op == u">")
            t.op = Op::Gt;
        else if (op == u"<=")
            t.op = Op::Le;
        else if (op == u">=")
            t.op = Op::Ge;
        else if (op == u"LIKE")
            t.op = Op::Like;
        else
            throw badCriteria(text);
        t.value = lex.value();
        if (t.op == Op::Like) {
            QString re;
            for (QChar c : t.value.str()) {
                // Other characters are escaped to stand for themselves: 'a.b*' becomes a\.b.* and
                // matches "a.bc" but not "axbc". An underscore is no wildcard here.
                if (c == u'*' || c == u'%')
                    re += QStringLiteral(".*");
                else
                    re += QRegularExpression::escape(QString(c));
            }
            // Anchored so that the pattern must cover the whole value; the dot option lets a
            // wildcard run across line breaks.
            t.pattern = QRegularExpression(QRegularExpression::anchoredPattern(re),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
        }
        group.push_back(std::move(t));
        if (lex.atEnd())
            break;
        const QString joiner = lex.word().toUpper();
        if (joiner == u"OR") {
            m_anyOf.push_back(std::move(group));
            group.clear();
        } else if (joiner != u"AND") {
            throw badCriteria(text);
        }
    }
    // The last group has no OR after it to close it. Each stored group holds at least one test, so
    // no empty group can match every row.
    m_anyOf.push_back(std::move(group));
}

bool Criteria::evaluate(const Test& t, const Variant& v) {
    if (t.value.isNull()) {
        // "= Null" and "<> Null" test for Null; other comparisons with Null are never true.
        if (t.op == Op::Eq)
            return v.isNull();
        if (t.op == Op::Ne)
            return !v.isNull();
        return false;
    }
    // A Null column fails every test against a value, even <>: "a <> 5" leaves out rows where a is
    // Null.
    if (v.isNull())
        return false;
    if (t.op == Op::Like)
        return t.pattern.match(v.str()).hasMatch();
    // The sign of c orders the column against the value. Numeric text such as '5' is turned into a
    // number for a column that is not text, while a text column is compared with the value's text.
    // For a Boolean column, -1 and 1 both equal True, as 1 - 1 gives 0.
    int c;
    if (v.type() == Variant::Type::Boolean && t.value.isNumeric())
        // Yes/No against a number: any non-zero number stands for Yes.
        c = int(v.toBool()) - int(t.value.toDouble() != 0);
    else if (v.type() != Variant::Type::Text && t.value.type() == Variant::Type::Text &&
             t.value.isNumeric())
        c = Variant::compare(v, Variant(t.value.toDouble()));
    else if (v.type() == Variant::Type::Text && t.value.type() != Variant::Type::Text)
        c = Variant::compare(v, Variant(t.value.str()));
    else
        c = Variant::compare(v, t.value);
    switch (t.op) {
    case Op::Eq:
        return c == 0;
    case Op::Ne:
        return c != 0;
    case Op::Lt:
        return c < 0;
    case Op::Gt:
        return c > 0;
    case Op::Le:
        return c <= 0;
    case Op::Ge:
        return c >= 0;
    case Op::Like:
        break;
    }
    return false;
}

// Asks for a column's value just before its test and stops at a group's first failure, so later
// columns may not be read.
bool Criteria::matches(const std::function<const Variant&(int column)>& value) const {
    for (const auto& group : m_anyOf) {
        bool all = true;
        for (const Test& t : group) {
            if (!evaluate(t, value(t.column))) {
                all = false;
                break;
            }
        }
        if (all)
            return true;
    }
    return false;
}

std::vector<int> Criteria::columns() const {
    std::vector<int> result;
    for (const auto& group : m_anyOf) {
        for (const Test& t : group) {
            if (std::find(result.begin(), result.end(), t.column) == result.end())
                result.push_back(t.column);
        }
    }
    return result;
}
