#include "platform/db/dialect.h"

#include "platform/db/variant.h"
#include "platform/text/characters.h"

#include <QStringDecoder>
#include <QStringList>
#include <QVarLengthArray>
#include <sqlite3.h>

namespace sql {

QString quote(const QString& text) {
    QString s = text;
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

QString dateLiteral(const QDate& d) {
    return u'\'' + vdate::toSql(d) + u'\'';
}
QString dateTimeLiteral(const QDateTime& dt) {
    return u'\'' + vdate::toSql(dt) + u'\'';
}

QString dayRange(const QString& column, const QDate& from, const QDate& to) {
    return QStringLiteral("(%1 >= %2 AND %1 < %3)")
        .arg(column, dateLiteral(from), dateLiteral(to.addDays(1)));
}

QString currencyUnitsSum(const QString& amount) {
    return QStringLiteral("SUM(CAST(ROUND((%1) * 10000) AS INTEGER))").arg(amount);
}

QString isTrue(const QString& column) {
    return column + QStringLiteral(" <> 0");
}
QString isFalse(const QString& column) {
    return column + QStringLiteral(" = 0");
}

QString containsPattern(const QString& text) {
    // SQLite refuses a LIKE pattern of more than 50000 bytes, and a NUL ends the statement text:
    // the pattern keeps at most the first 16000 UTF-16 units (three bytes each at most), ending
    // between two characters, and leaves out NULs, which no stored text holds.
    QString word = text::firstUnits(text, 16000);
    word.remove(QChar(0));
    return u'%' + word + u'%';
}

QString likeContains(const QString& column, const QString& text) {
    return column + QStringLiteral(" LIKE ") + quote(containsPattern(text));
}

QString hasTag(const QString& column, const QString& tag) {
    return QStringLiteral("HASTAG(%1, %2) <> 0").arg(column, quote(tag));
}

bool tagListHas(QStringView list, QStringView tag) {
    const QStringView wanted = tag.trimmed();
    if (wanted.isEmpty())
        return false;
    // Items end at a comma or a full-width comma. Views, not copies: conditions call this for
    // every row of a table.
    qsizetype start = 0;
    for (qsizetype i = 0; i <= list.size(); ++i) {
        if (i < list.size() && list[i] != u',' && list[i] != QChar(0xFF0C))
            continue;
        if (list.sliced(start, i - start).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
        start = i + 1;
    }
    return false;
}

namespace {

// Reads the leading "YYYY-MM-DD" of a stored date; false for anything else.
bool argDate(sqlite3_value* v, QDate* out) {
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return false;
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    if (!text)
        return false;
    const Variant d = Variant::dateFromSql(QString::fromUtf8(text));
    if (d.isNull())
        return false;
    *out = d.toDate().date();
    return true;
}

template <int (*Part)(const QDate&)>
void datePartFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    QDate d;
    if (!argDate(argv[0], &d)) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, Part(d));
}

int weekdayOf(const QDate& d) {
    return d.dayOfWeek() % 7 + 1;
} // Sunday = 1 .. Saturday = 7
int dayOf(const QDate& d) {
    return d.day();
}
int monthOf(const QDate& d) {
    return d.month();
}
int yearOf(const QDate& d) {
    return d.year();
}

// The UTF-8 bytes of a text argument as stored: sqlite3_value_text would copy a column's text to
// end it with a zero byte. Null for a Null argument.
const char* argBytes(sqlite3_value* v, qsizetype* size) {
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return nullptr;
    const auto* bytes = static_cast<const char*>(sqlite3_value_blob(v));
    *size = sqlite3_value_bytes(v);
    return bytes ? bytes : "";
}

void deleteString(void* text) {
    delete static_cast<QString*>(text);
}

// HASTAG runs for every row of a table: it allocates nothing per row. The tag, the same for
// every row of a statement, is decoded once and kept with it; the list is decoded on the stack.
void hasTagFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    qsizetype listSize = 0;
    qsizetype tagSize = 0;
    const char* list = argBytes(argv[0], &listSize);
    const char* tag = argBytes(argv[1], &tagSize);
    if (!list || !tag) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const auto* kept = static_cast<const QString*>(sqlite3_get_auxdata(ctx, 1));
    QString decodedTag;
    if (!kept) {
        decodedTag = QString::fromUtf8(tag, tagSize);
        sqlite3_set_auxdata(ctx, 1, new QString(decodedTag), deleteString);
    }
    // A UTF-8 byte makes at most one UTF-16 unit.
    QVarLengthArray<QChar, 256> room(listSize);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    const QChar* end = decoder.appendToBuffer(room.data(), QByteArrayView(list, listSize));
    const QStringView items(room.data(), end - room.data());
    sqlite3_result_int(ctx, tagListHas(items, kept ? QStringView(*kept) : decodedTag) ? 1 : 0);
}

// FIRST and LAST keep a copy of the first or the latest value of the group.
struct Kept {
    sqlite3_value* value;
};

template <bool Last> void keepStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* kept = static_cast<Kept*>(sqlite3_aggregate_context(ctx, sizeof(Kept)));
    if (!kept)
        return;
    if (kept->value && !Last)
        return;
    sqlite3_value_free(kept->value);
    kept->value = sqlite3_value_dup(argv[0]);
}

void keepFinal(sqlite3_context* ctx) {
    auto* kept = static_cast<Kept*>(sqlite3_aggregate_context(ctx, 0));
    if (!kept || !kept->value) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_value(ctx, kept->value);
    sqlite3_value_free(kept->value);
    kept->value = nullptr;
}

} // namespace

void registerFunctions(sqlite3* db) {
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "WEEKDAY", 1, flags, nullptr, datePartFunction<weekdayOf>, nullptr,
                            nullptr);
    sqlite3_create_function(db, "DAY", 1, flags, nullptr, datePartFunction<dayOf>, nullptr,
                            nullptr);
    sqlite3_create_function(db, "MONTH", 1, flags, nullptr, datePartFunction<monthOf>, nullptr,
                            nullptr);
    sqlite3_create_function(db, "YEAR", 1, flags, nullptr, datePartFunction<yearOf>, nullptr,
                            nullptr);
    sqlite3_create_function(db, "HASTAG", 2, flags, nullptr, hasTagFunction, nullptr, nullptr);
    sqlite3_create_function(db, "FIRST", 1, SQLITE_UTF8, nullptr, nullptr, keepStep<false>,
                            keepFinal);
    sqlite3_create_function(db, "LAST", 1, SQLITE_UTF8, nullptr, nullptr, keepStep<true>,
                            keepFinal);
}

} // namespace sql
