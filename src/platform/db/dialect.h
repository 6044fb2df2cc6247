#pragma once

#include <QDate>
#include <QString>

struct sqlite3;

// The one place that knows how conditions are written for the team database. Page code builds
// its condition strings through these helpers and never splices outside text into SQL itself.
namespace sql {

// A text literal with every single quote doubled: 'O''Brien'.
QString quote(const QString& text);

// A date (midnight) or date-and-time literal in the stored form: '2007-04-11 00:00:00'.
QString dateLiteral(const QDate& d);
QString dateTimeLiteral(const QDateTime& dt);

// A test that `column` falls on one of the whole days from..to (inclusive): a value with a time of
// day on the last day counts.
QString dayRange(const QString& column, const QDate& from, const QDate& to);
inline QString onDay(const QString& column, const QDate& d) {
    return dayRange(column, d, d);
}

// Yes/No tests: every truth test is written "<> 0".
QString isTrue(const QString& column);
QString isFalse(const QString& column);
inline QString boolLiteral(bool b) {
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// The sum of a money expression as a whole number of ten-thousandths: each row's amount is rounded
// to four decimals before it is added, so the sum is exact whether SQLite stored an amount as an
// integer or as a real, and a whole amount never turns a division into an integer division.
// Null when no row has a value.
QString currencyUnitsSum(const QString& amount);

// A LIKE pattern that matches `text` anywhere in the column. A typed keyword keeps its wildcards:
// "%" stands for any run of characters and "_" for one character; every other character,
// "[", "]" and the backslash among them, stands for itself. Latin letters match ignoring case.
// Any text makes a valid pattern: a text too long for one is cut to its first 16000 characters.
QString containsPattern(const QString& text);
QString likeContains(const QString& column, const QString& text);

// A test that the comma-separated tag list in `column` holds `tag` as a whole item.
QString hasTag(const QString& column, const QString& tag);

// True when the comma-separated list holds `tag` as one of its items (blanks around items and the
// full-width comma are allowed; letters compare ignoring case). The SQL function HASTAG uses it.
bool tagListHas(QStringView list, QStringView tag);

// A byte of UTF-8 text as the NOCASE collation compares it: ASCII letters folded to lower case,
// every other byte as it is.
constexpr char nocaseFolded(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Registers WEEKDAY (Sunday = 1), DAY, MONTH, YEAR, FIRST, LAST and HASTAG on a connection.
void registerFunctions(sqlite3* db);

} // namespace sql
