/*
 * Turns a SQLite column into a Variant in two steps: the declared type gives a kind, then
 * storedValue weighs that kind against the storage class found in the row. The kind belongs to the
 * statement, not the row, so a caller reading many rows can find it once and pass it in.
 */
#include "platform/db/columnvalue.h"

#include <QByteArray>
#include <sqlite3.h>

ColumnKind declaredKind(sqlite3_stmt* stmt, int i) {
    const char* declared = sqlite3_column_decltype(stmt, i);
    // SQLite has no declared type for an expression such as COUNT(*); its value then follows the
    // storage class alone.
    if (!declared)
        return ColumnKind::Plain;
    const QByteArray decl = QByteArray(declared).toUpper();
    // Matched anywhere in the name, so DATETIME and TIMESTAMP both give Date.
    if (decl.contains("BOOL"))
        return ColumnKind::Boolean;
    if (decl.contains("DATE") || decl.contains("TIME"))
        return ColumnKind::Date;
    if (decl.contains("CURRENCY") || decl.contains("MONEY"))
        return ColumnKind::Currency;
    return ColumnKind::Plain;
}

Variant columnValue(sqlite3_stmt* stmt, int i) {
    return columnValue(stmt, i, declaredKind(stmt, i));
}

Variant columnValue(sqlite3_stmt* stmt, int i, ColumnKind kind) {
    const int type = sqlite3_column_type(stmt, i);
    switch (type) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER: {
        const std::int64_t n = sqlite3_column_int64(stmt, i);
        return storedValue(kind, type, n, double(n), nullptr, 0);
    }
    case SQLITE_FLOAT:
        return storedValue(kind, type, sqlite3_column_int64(stmt, i),
                           sqlite3_column_double(stmt, i), nullptr, 0);
    default: {
        // The text is fetched before its length: fetching may convert a blob, and the byte count
        // must be that of the result.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        return storedValue(kind, SQLITE_TEXT, 0, 0.0, text, sqlite3_column_bytes(stmt, i));
    }
    }
}

Variant storedValue(ColumnKind kind, int type, std::int64_t integer, double real, const char* text,
                    int bytes) {
    if (type == SQLITE_NULL)
        return {};
    const bool numeric = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
    switch (kind) {
    case ColumnKind::Boolean:
        // A real is judged by its integer part: 0.5 gives false, 1.5 true. Text falls through and
        // stays text.
        if (numeric)
            return Variant(integer != 0);
        break;
    case ColumnKind::Date:
        if (!numeric) {
            const QString t = QString::fromUtf8(text, bytes);
            const Variant d = Variant::dateFromSql(t);
            // Text that does not parse as a date is handed on unchanged, not turned into Null.
            return d.isNull() ? Variant(t) : d;
        }
        return Variant(Variant(real).toDate());
    case ColumnKind::Currency:
        if (numeric)
            return Variant::currency(real);
        break;
    case ColumnKind::Plain:
        break;
    }
    if (type == SQLITE_INTEGER)
        return Variant(static_cast<long long>(integer));
    if (type == SQLITE_FLOAT)
        return Variant(real);
    return Variant(QString::fromUtf8(text, bytes));
}
