#include "platform/db/namedtables.h"

#include "platform/db/sqlitehandles.h"

#include <set>
#include <sqlite3.h>
#include <vector>

namespace named_tables {

namespace {

struct Token {
    enum Kind { Word, Quoted, Other };
    Kind kind;
    QString text; // a word, a quoted identifier's name, a mark ("*"); empty for a literal
};

bool wordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() > 0x7f;
}

// The statement's identifiers and marks; strings, comments, numbers and parameters come out as
// empty tokens, so that a name in them counts for none.
std::vector<Token> tokensOf(const QString& sql) {
    std::vector<Token> tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    const auto upTo = [&](QChar close) {
        // A doubled closing mark stands for itself (not in [...]).
        QString name;
        for (++i; i < n; ++i) {
            if (sql[i] != close) {
                name += sql[i];
            } else if (close != u']' && i + 1 < n && sql[i + 1] == close) {
                name += close;
                ++i;
            } else {
                ++i;
                break;
            }
        }
        return name;
    };
    while (i < n) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && next == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u'\'') {
            upTo(c);
            tokens.push_back({Token::Other, {}});
        } else if (c == u'"' || c == u'`') {
            tokens.push_back({Token::Quoted, upTo(c)});
        } else if (c == u'[') {
            tokens.push_back({Token::Quoted, upTo(u']')});
        } else if (c.isDigit() || c == u'?' || c == u':' || c == u'@' || c == u'$' ||
                   (c == u'.' && next.isDigit())) {
            // A number ("1e5", "0x1F", "2.5") or a parameter ("?1", ":name").
            for (++i; i < n && (wordChar(sql[i]) || sql[i] == u'.'); ++i) {
            }
            tokens.push_back({Token::Other, {}});
        } else if (wordChar(c)) {
            const qsizetype start = i;
            while (i < n && wordChar(sql[i]))
                ++i;
            tokens.push_back({Token::Word, sql.mid(start, i - start)});
        } else {
            ++i;
            tokens.push_back({Token::Other, QString(c)});
        }
    }
    return tokens;
}

bool isWord(const Token& token, const char* word) {
    return token.kind == Token::Word &&
           token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Whether `token` can be an alias: a quoted name, or a word SQLite does not keep for itself.
bool aliasLike(const Token& token) {
    if (token.kind == Token::Quoted)
        return true;
    if (token.kind != Token::Word)
        return false;
    const QByteArray utf8 = token.text.toUtf8();
    return sqlite3_keyword_check(utf8.constData(), int(utf8.size())) == 0;
}

// What one text names of the schema: its tables and views (by key, in the order met), the
// aliases it gives them ("accounts AS a", "accounts a"), and the stars among its result columns.
struct Text {
    QStringList named;
    std::multimap<QString, QString> aliases; // alias -> key
    bool bareStar = false;
    QStringList starQualifiers; // "c" of "c.*", in lower case
};

void addOnce(QStringList& keys, const QString& key) {
    if (!keys.contains(key))
        keys << key;
}

Text textOf(const QString& sql, const Schema& schema) {
    const std::vector<Token> tokens = tokensOf(sql);
    Text text;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (token.kind == Token::Other) {
            if (token.text != u'*' || i == 0)
                continue;
            // Not a product: after a dot, SELECT, DISTINCT, ALL or a comma.
            const Token& before = tokens[i - 1];
            if (before.kind == Token::Other && before.text == u'.') {
                if (i >= 2 && tokens[i - 2].kind != Token::Other)
                    text.starQualifiers << tokens[i - 2].text.toLower();
            } else if ((before.kind == Token::Other && before.text == u',') ||
                       isWord(before, "SELECT") || isWord(before, "DISTINCT") ||
                       isWord(before, "ALL")) {
                text.bareStar = true;
            }
            continue;
        }
        const QString key = token.text.toLower();
        if (!schema.entries.count(key))
            continue;
        addOnce(text.named, key);
        if (i + 1 >= tokens.size())
            continue;
        if (isWord(tokens[i + 1], "AS")) {
            if (i + 2 < tokens.size() && aliasLike(tokens[i + 2]))
                text.aliases.insert({tokens[i + 2].text.toLower(), key});
        } else if (aliasLike(tokens[i + 1])) {
            text.aliases.insert({tokens[i + 1].text.toLower(), key});
        }
    }
    return text;
}

// The keys that the name or alias `qualifier` stands for in `text`.
QStringList meantBy(const QString& qualifier, const Text& text, const Schema& schema) {
    QStringList keys;
    if (schema.entries.count(qualifier))
        keys << qualifier;
    const auto [from, to] = text.aliases.equal_range(qualifier);
    for (auto it = from; it != to; ++it)
        addOnce(keys, it->second);
    return keys;
}

// Every table that `sql` names, and those that the views it names name in turn; the aliases
// given in all of those texts. `seen` holds the views read so far.
void readNamed(const QString& sql, const Schema& schema, std::set<QString>& seen,
               QStringList& tables, Text& all) {
    const Text text = textOf(sql, schema);
    all.aliases.insert(text.aliases.begin(), text.aliases.end());
    for (const QString& key : text.named) {
        const Schema::Entry& entry = schema.entries.at(key);
        if (!entry.view)
            addOnce(tables, key);
        else if (seen.insert(key).second)
            readNamed(entry.sql, schema, seen, tables, all);
    }
}

// The tables behind the table or view `key`.
QStringList tablesBehind(const QString& key, const Schema& schema) {
    const Schema::Entry& entry = schema.entries.at(key);
    if (!entry.view)
        return {key};
    std::set<QString> seen{key};
    QStringList tables;
    Text all;
    readNamed(entry.sql, schema, seen, tables, all);
    return tables;
}

void readStars(const QString& sql, const Schema& schema, std::set<QString>& seen,
               QStringList& tables) {
    const Text text = textOf(sql, schema);
    QStringList starred = text.bareStar ? text.named : QStringList();
    for (const QString& qualifier : text.starQualifiers)
        for (const QString& key : meantBy(qualifier, text, schema))
            addOnce(starred, key);
    for (const QString& key : starred) {
        const Schema::Entry& entry = schema.entries.at(key);
        if (!entry.view)
            addOnce(tables, key);
        else if (seen.insert(key).second)
            readStars(entry.sql, schema, seen, tables);
    }
}

QStringList spelled(const QStringList& keys, const Schema& schema) {
    QStringList names;
    for (const QString& key : keys)
        names << schema.entries.at(key).name;
    return names;
}

} // namespace

QStringList tablesRead(const QString& sql, const QString& qualifier, const Schema& schema) {
    std::set<QString> seen;
    QStringList tables;
    Text all;
    readNamed(sql, schema, seen, tables, all);
    QStringList meant;
    if (!qualifier.isEmpty())
        for (const QString& key : meantBy(qualifier.toLower(), all, schema))
            for (const QString& table : tablesBehind(key, schema))
                addOnce(meant, table);
    return spelled(meant.isEmpty() ? tables : meant, schema);
}

QStringList tablesBehindStars(const QString& sql, const Schema& schema) {
    std::set<QString> seen;
    QStringList tables;
    readStars(sql, schema, seen, tables);
    return spelled(tables, schema);
}

QStringList tablesWithout(sqlite3* db, const QString& column, const QString& sql, Reading reading,
                          const QString& qualifier) {
    if (sql.isEmpty())
        return {};
    // SQLite's own text of a refused statement is read before this runs. A view is not asked
    // for its columns: one whose table lost a column cannot be read.
    sqlite3_stmt* raw = nullptr;
    const char* schemaSql =
        "SELECT name, type = 'view', sql, CASE WHEN type = 'table' THEN NOT EXISTS (SELECT 1 "
        "FROM pragma_table_info(m.name) AS p WHERE p.name = ?1 COLLATE NOCASE) END "
        "FROM sqlite_schema AS m WHERE type IN ('table', 'view')";
    if (sqlite3_prepare_v2(db, schemaSql, -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return {};
    }
    const StatementPtr stmt(raw);
    const QByteArray name = column.toUtf8();
    sqlite3_bind_text(raw, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    Schema schema;
    QStringList lacking;
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const auto text = [&](int i) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, i)));
        };
        if (sqlite3_column_int(raw, 1))
            schema.addView(text(0), text(2));
        else
            schema.addTable(text(0));
        if (sqlite3_column_int(raw, 3))
            lacking << text(0);
    }
    if (rc != SQLITE_DONE)
        return {};
    QStringList tables = reading == Reading::Named ? tablesRead(sql, qualifier, schema)
                                                   : tablesBehindStars(sql, schema);
    tables.removeIf([&](const QString& table) { return !lacking.contains(table); });
    return tables;
}

} // namespace named_tables
