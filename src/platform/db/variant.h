#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <variant>

// A database value as the program's code sees it: Null, or a number, currency, Yes/No, date or
// text. Converting Null where a plain value is needed raises error 94; `str()` is the forgiving
// conversion (Null becomes ""), the same as appending an empty text to the value.
class Variant {
public:
    enum class Type { Null, Integer, Double, Currency, Boolean, Date, Text };

    // Currency is held as a count of ten-thousandths, so four decimals are exact.
    struct Currency {
        std::int64_t units = 0;
        bool operator==(const Currency&) const = default;
    };

    Variant() = default;
    Variant(int v)
        : m_value(std::int64_t(v)) {}
    Variant(long v)
        : m_value(std::int64_t(v)) {}
    Variant(long long v)
        : m_value(std::int64_t(v)) {}
    Variant(double v)
        : m_value(v) {}
    Variant(bool v)
        : m_value(v) {}
    Variant(Currency v)
        : m_value(v) {}
    Variant(const QDateTime& v);
    Variant(const QDate& v);
    Variant(const QString& v)
        : m_value(v) {}
    Variant(const char* v)
        : m_value(QString::fromUtf8(v)) {}

    static Variant null() { return {}; }
    static Variant currency(double value);
    static Variant currencyUnits(std::int64_t units) { return Variant(Currency{units}); }
    // Reads the text form the team database stores ("YYYY-MM-DD HH:MM:SS", date alone allowed);
    // an unreadable text gives Null.
    static Variant dateFromSql(const QString& text);

    Type type() const { return Type(m_value.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isNumeric() const;

    // Strict conversions: Null raises error 94, an unconvertible text error 13.
    std::int64_t toLong() const;
    int toInt() const { return int(toLong()); }
    double toDouble() const;
    bool toBool() const;
    QDateTime toDate() const;
    std::int64_t toCurrencyUnits() const;
    QString toText() const;

    // Forgiving text: Null becomes "".
    QString str() const { return isNull() ? QString() : toText(); }
    // Trimmed text, Null becoming "".
    QString trimmed() const { return str().trimmed(); }

    // The text bound to SQL for this value (dates in storage form); not for display.
    QString sqlText() const;

    bool operator==(const Variant& other) const;
    // Orders as a sort would: Null first, numbers by value, texts ignoring case.
    static int compare(const Variant& a, const Variant& b);

private:
    std::variant<std::monostate, std::int64_t, double, Currency, bool, QDateTime, QString> m_value;
};

// Date and time texts in the program's fixed display formats, whatever the locale.
namespace vdate {
QString shortDate(const QDate& d); // yyyy-M-d
QString
generalDate(const QDateTime& dt); // yyyy-M-d H:mm:ss, date or time alone where the other is zero
QString longTime(const QTime& t); // H:mm:ss
// A time of day as hours and minutes, two digits each (09:05, 20:01), as the time lists' entries
// read; empty for no time.
QString hourMinute(const QTime& t);
// The same with the hour as it is spoken, without a leading zero (9:05, 20:01), as the record
// boxes show a schedule item's time; empty for no time.
QString shortHourMinute(const QTime& t);
QString toSql(const QDateTime& dt); // yyyy-MM-dd HH:mm:ss
QString toSql(const QDate& d);      // yyyy-MM-dd 00:00:00
QDate zeroDate();                   // 1899-12-30, the day a time of day alone stands on
// The same text of a date and a time of day, without a QDateTime made of them.
QString generalDate(const QDate& d, const QTime& t);
} // namespace vdate
