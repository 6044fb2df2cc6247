#include "platform/db/variant.h"

#include "platform/db/comerror.h"
#include "platform/db/datetext.h"

#include <cmath>

namespace {

QDateTime naive(const QDate& d, const QTime& t = QTime(0, 0)) {
    // Stored dates carry no zone; UTC keeps Qt from shifting them over daylight-saving gaps.
    return QDateTime(d, t, Qt::UTC);
}

QString doubleText(double v) {
    // Up to 15 significant digits and no trailing zeros, as a number turned into text reads.
    return QString::number(v, 'g', 15);
}

// Appends `v` with at least `width` digits.
char16_t* putNumber(char16_t* out, std::uint64_t v, int width) {
    // Twenty digits hold the largest 64-bit unsigned number. The digits come out last first, so
    // they are collected here and copied backwards below.
    char16_t digits[20];
    int n = 0;
    do {
        digits[n++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v > 0);
    // Lowering `width` counts the zeros still to write: 7 with width 4 has one digit, so three
    // zeros go first and the result is 0007.
    for (; n < width; --width)
        *out++ = u'0';
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

// Written by hand into one buffer: exports write a money column for every row.
QString currencyText(std::int64_t units) {
    const bool negative = units < 0;
    // The most negative 64-bit number has no positive counterpart, so one is added before the sign
    // is turned and given back after the cast to unsigned.
    const std::uint64_t abs = negative ? std::uint64_t(-(units + 1)) + 1 : std::uint64_t(units);
    char16_t text[26]; // sign, 15 whole digits, point, 4 decimals, with room to spare
    char16_t* end = text;
    if (negative)
        *end++ = u'-';
    end = putNumber(end, abs / 10000, 1);
    std::uint64_t frac = abs % 10000;
    if (frac != 0) {
        *end++ = u'.';
        // Stops as soon as nothing is left, which drops trailing zeros but keeps inner ones: 12500
        // units give 1.25, and 10050 units give 1.005.
        for (std::uint64_t unit = 1000; frac != 0; unit /= 10) {
            *end++ = char16_t(u'0' + frac / unit);
            frac %= unit;
        }
    }
    return QString(reinterpret_cast<const QChar*>(text), int(end - text));
}

} // namespace

namespace vdate {
// Written by hand: exports and lists format dates by the hundred thousand, and a formatting
// pattern is parsed anew on every call. Out of the plain range Qt writes them.
namespace {
// Years within 1 to 9999 take exactly four digits in putDate(), which the fixed buffers of the
// callers count on; a negative year would also turn into a huge number in its unsigned cast.
bool plainYear(const QDate& d) {
    return d.isValid() && d.year() >= 1 && d.year() <= 9999;
}
// A field of a valid date or time (0 to 99): one digit or two, or always two for `width` 2.
// Dates are written for every row of a list or an export: no division loop for them.
char16_t* putField(char16_t* out, int v, int width) {
    if (v >= 10 || width == 2)
        *out++ = char16_t(u'0' + v / 10);
    *out++ = char16_t(u'0' + v % 10);
    return out;
}

char16_t* putDate(char16_t* out, int year, int month, int day) {
    out = putNumber(out, std::uint64_t(year), 4);
    *out++ = u'-';
    out = putField(out, month, 1);
    *out++ = u'-';
    return putField(out, day, 1);
}
char16_t* putDate(char16_t* out, const QDate& d) {
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    return putDate(out, year, month, day);
}
char16_t* putTime(char16_t* out, int hour, int minute, int second) {
    out = putField(out, hour, 1);
    *out++ = u':';
    out = putField(out, minute, 2);
    *out++ = u':';
    return putField(out, second, 2);
}
char16_t* putTime(char16_t* out, const QTime& t) {
    return putTime(out, t.hour(), t.minute(), t.second());
}
QString textOf(const char16_t* text, const char16_t* end) {
    return QString(reinterpret_cast<const QChar*>(text), int(end - text));
}
} // namespace

QString shortDate(const QDate& d) {
    if (!plainYear(d))
        return d.toString(QStringLiteral("yyyy-M-d"));
    // Ten characters fit the longest plain date, such as 2024-12-31.
    char16_t text[10];
    return textOf(text, putDate(text, d));
}
QString longTime(const QTime& t) {
    if (!t.isValid())
        return t.toString(QStringLiteral("H:mm:ss"));
    char16_t text[8];
    return textOf(text, putTime(text, t));
}
QString hourMinute(const QTime& t) {
    if (!t.isValid())
        return QString();
    char16_t text[5];
    char16_t* end = putNumber(text, t.hour(), 2);
    *end++ = u':';
    return textOf(text, putNumber(end, t.minute(), 2));
}
QString shortHourMinute(const QTime& t) {
    if (!t.isValid())
        return QString();
    char16_t text[5];
    char16_t* end = putField(text, t.hour(), 1);
    *end++ = u':';
    return textOf(text, putField(end, t.minute(), 2));
}
QString toSql(const QDateTime& dt) {
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
QString toSql(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}
QDate zeroDate() {
    return QDate(1899, 12, 30);
}

QString generalDate(const QDateTime& dt) {
    return generalDate(dt.date(), dt.time());
}

// The order of the tests matters: the zero date is looked at before midnight, so a zero date at
// midnight reads 0:00:00 and not as a date. What is left after the tests is a plain date with a
// valid time, as appendGeneralDate() needs it.
QString generalDate(const QDate& d, const QTime& t) {
    if (!d.isValid())
        return QString(); // no date stored
    if (d == zeroDate())
        return longTime(t);
    if (t == QTime(0, 0))
        return shortDate(d);
    if (!plainYear(d) || !t.isValid())
        return shortDate(d) + u' ' + longTime(t);
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    QString text;
    appendGeneralDate(text, year, month, day, t.hour(), t.minute(), t.second());
    return text;
}

// Checks nothing itself: the year must lie within 1 to 9999 and the other fields must be those of
// a valid date and time, or the text could outgrow its 19 characters (2024-12-31 23:59:59). Text
// already in `out` is kept.
void appendGeneralDate(QString& out, int year, int month, int day, int hour, int minute,
                       int second) {
    // One buffer for both halves: lists and exports write a date for every row.
    char16_t text[19];
    char16_t* end = text;
    if (year != 1899 || month != 12 || day != 30) { // the zero date: the time alone
        end = putDate(end, year, month, day);
        if (hour == 0 && minute == 0 && second == 0) { // midnight: the date alone
            out.append(QStringView(text, end));
            return;
        }
        *end++ = u' ';
    }
    out.append(QStringView(text, putTime(end, hour, minute, second)));
}
} // namespace vdate

// Takes the date and time as they read in the value's own zone and relabels them as UTC without
// converting: 09:30 stays 09:30 whatever zone `v` carried.
Variant::Variant(const QDateTime& v)
    : m_value(naive(v.date(), v.time())) {}
Variant::Variant(const QDate& v)
    : m_value(naive(v)) {}

// Rounds to the nearest ten-thousandth, halves away from zero: 1.23456 becomes 12346 units.
Variant Variant::currency(double value) {
    return Variant(Currency{std::int64_t(std::llround(value * 10000.0))});
}

namespace {
// Reads exactly `n` decimal digits from `pos`; a sign or a space fails it, and `out` is then left
// as it was. The caller must have checked that the text reaches `pos + n`.
bool digits(const QString& t, int pos, int n, int* out) {
    int v = 0;
    for (int i = pos; i < pos + n; ++i) {
        const QChar c = t.at(i);
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c.unicode() - u'0');
    }
    *out = v;
    return true;
}
} // namespace

Variant Variant::dateFromSql(const QString& text) {
    // Hand-parsed: date functions run this once per row of large tables.
    const QString t = text.trimmed();
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // The length is tested first, since the later tests index into the text without a check of
    // their own.
    if (t.size() < 10 || t.at(4) != u'-' || t.at(7) != u'-' || !digits(t, 0, 4, &y) ||
        !digits(t, 5, 2, &mo) || !digits(t, 8, 2, &d))
        return {};
    const QDate date(y, mo, d);
    // Digits in the right places may still name no day: 2024-02-30 gives Null.
    if (!date.isValid())
        return {};
    // Characters after the seconds are ignored. When the time part is missing or does not read as
    // a time, the date alone is returned, at midnight.
    if (t.size() >= 19 && (t.at(10) == u' ' || t.at(10) == u'T') && t.at(13) == u':' &&
        t.at(16) == u':' && digits(t, 11, 2, &h) && digits(t, 14, 2, &mi) && digits(t, 17, 2, &s)) {
        const QTime time(h, mi, s);
        if (time.isValid())
            return Variant(QDateTime(date, time, Qt::UTC));
    }
    return Variant(date);
}

bool Variant::isNumeric() const {
    switch (type()) {
    case Type::Integer:
    case Type::Double:
    case Type::Currency:
    case Type::Boolean:
        return true;
    case Type::Text: {
        bool ok = false;
        std::get<QString>(m_value).trimmed().toDouble(&ok);
        return ok;
    }
    default:
        return false;
    }
}

std::int64_t Variant::toLong() const {
    switch (type()) {
    case Type::Null:
        throw ComError::invalidUseOfNull();
    case Type::Integer:
        return std::get<std::int64_t>(m_value);
    case Type::Double:
        // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5
        // gives 4.
        return std::int64_t(std::nearbyint(std::get<double>(m_value)));
    case Type::Currency:
        return std::int64_t(std::llround(double(std::get<Currency>(m_value).units) / 10000.0));
    case Type::Boolean:
        return std::get<bool>(m_value) ? -1 : 0;
    case Type::Date:
    case Type::Text:
        return std::int64_t(std::nearbyint(toDouble()));
    }
    return 0;
}

double Variant::toDouble() const {
    switch (type()) {
    case Type::Null:
        throw ComError::invalidUseOfNull();
    case Type::Integer:
        return double(std::get<std::int64_t>(m_value));
    case Type::Double:
        return std::get<double>(m_value);
    case Type::Currency:
        return double(std::get<Currency>(m_value).units) / 10000.0;
    case Type::Boolean:
        return std::get<bool>(m_value) ? -1.0 : 0.0;
    case Type::Date: {
        // Days since the zero date, the time of day as the fraction.
        const QDateTime& dt = std::get<QDateTime>(m_value);
        const qint64 days = vdate::zeroDate().daysTo(dt.date());
        const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
        // Before the zero date the time of day is taken away, so that the whole part still names
        // the day and the fraction the time: 1899-12-29 06:00 is -1.25, and toDate() reads it back
        // by cutting off the fraction and dropping its sign.
        return days >= 0 ? days + frac : days - frac;
    }
    case Type::Text: {
        bool ok = false;
        const double v = std::get<QString>(m_value).trimmed().toDouble(&ok);
        if (!ok)
            throw ComError::typeMismatch();
        return v;
    }
    }
    return 0;
}

bool Variant::toBool() const {
    switch (type()) {
    case Type::Null:
        throw ComError::invalidUseOfNull();
    case Type::Boolean:
        return std::get<bool>(m_value);
    case Type::Text: {
        const QString t = std::get<QString>(m_value).trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        return toDouble() != 0;
    }
    default:
        return toDouble() != 0;
    }
}

QDateTime Variant::toDate() const {
    switch (type()) {
    case Type::Null:
        throw ComError::invalidUseOfNull();
    case Type::Date:
        return std::get<QDateTime>(m_value);
    case Type::Text: {
        const Variant d = dateFromSql(std::get<QString>(m_value));
        if (d.isNull())
            throw ComError::typeMismatch();
        // Recurses just once, since dateFromSql() gives either Null, refused above, or a date.
        return d.toDate();
    }
    case Type::Boolean:
        throw ComError::typeMismatch();
    default: {
        const double v = toDouble();
        const double days = std::trunc(v);
        const double frac = std::abs(v - days);
        QDate d = vdate::zeroDate().addDays(qint64(days));
        // The fraction is rounded to whole seconds, because a double seldom holds a time exactly:
        // 0.75 gives 64800 seconds, 18:00:00.
        return naive(d, QTime::fromMSecsSinceStartOfDay(int(std::llround(frac * 86400.0)) * 1000 %
                                                        86400000));
    }
    }
}

std::int64_t Variant::toCurrencyUnits() const {
    if (type() == Type::Currency)
        return std::get<Currency>(m_value).units;
    // Whole numbers are multiplied as integers, as a double would lose digits above 2^53.
    if (type() == Type::Integer)
        return std::get<std::int64_t>(m_value) * 10000;
    return std::llround(toDouble() * 10000.0);
}

QString Variant::toText() const {
    switch (type()) {
    case Type::Null:
        throw ComError::invalidUseOfNull();
    case Type::Integer:
        return QString::number(std::get<std::int64_t>(m_value));
    case Type::Double:
        return doubleText(std::get<double>(m_value));
    case Type::Currency:
        return currencyText(std::get<Currency>(m_value).units);
    case Type::Boolean:
        return std::get<bool>(m_value) ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Date:
        return vdate::generalDate(std::get<QDateTime>(m_value));
    case Type::Text:
        return std::get<QString>(m_value);
    }
    return {};
}

// Unlike toText(), accepts Null and gives an empty text for it, so a caller that must tell Null
// from an empty text has to ask isNull() first.
QString Variant::sqlText() const {
    switch (type()) {
    case Type::Null:
        return {};
    case Type::Date:
        return vdate::toSql(std::get<QDateTime>(m_value));
    case Type::Boolean:
        return std::get<bool>(m_value) ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return toText();
    }
}

// Follows compare(), so texts differing only in case are equal and the integer 1 equals a currency
// of 1, but the text "5" does not equal the number 5. Null equals only Null.
bool Variant::operator==(const Variant& other) const {
    if (isNull() || other.isNull())
        return isNull() && other.isNull();
    return compare(*this, other) == 0;
}

int Variant::compare(const Variant& a, const Variant& b) {
    // Gives 0 for two Nulls, -1 when only `a` is Null and 1 when only `b` is.
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    const bool aText = a.type() == Type::Text;
    const bool bText = b.type() == Type::Text;
    if (aText || bText) {
        if (aText && bText)
            return QString::compare(std::get<QString>(a.m_value), std::get<QString>(b.m_value),
                                    Qt::CaseInsensitive);
        // A number against a text: numbers sort first, as in the database.
        return aText ? 1 : -1;
    }
    if (a.type() == Type::Date && b.type() == Type::Date) {
        const auto& x = std::get<QDateTime>(a.m_value);
        const auto& y = std::get<QDateTime>(b.m_value);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (a.type() == Type::Currency && b.type() == Type::Currency) {
        const auto x = std::get<Currency>(a.m_value).units, y = std::get<Currency>(b.m_value).units;
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Compared as integers, since two large neighbours could become the same double.
    if (a.type() == Type::Integer && b.type() == Type::Integer) {
        const auto x = std::get<std::int64_t>(a.m_value), y = std::get<std::int64_t>(b.m_value);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Mixed types, and pairs of doubles or of booleans, meet as doubles: true, being -1, sorts
    // before false, and a date compares by its day number.
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (y < x ? 1 : 0);
}
