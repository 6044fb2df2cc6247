#include "platform/db/rowstore.h"

#include "platform/db/datetext.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <sqlite3.h>
#include <utility>

namespace {

using Byte = unsigned char;

// Cell tags. A date in the stored form "YYYY-MM-DD HH:MM:SS" is kept as the number
// YYYYMMDDHHMMSS, seven bytes instead of twenty.
enum Tag : Byte { TagNull, TagInteger, TagReal, TagText, TagDate };

constexpr std::size_t kChunkBytes = 256 * 1024;
constexpr std::size_t kMaxVarint = 10;

Byte* putVarint(Byte* p, std::uint64_t v) {
    while (v >= 0x80) {
        *p++ = Byte(v | 0x80);
        v >>= 7;
    }
    *p++ = Byte(v);
    return p;
}

const Byte* getVarint(const Byte* p, std::uint64_t* v) {
    std::uint64_t result = 0;
    int shift = 0;
    while (*p & 0x80) {
        result |= std::uint64_t(*p++ & 0x7F) << shift;
        shift += 7;
    }
    *v = result | (std::uint64_t(*p++) << shift);
    return p;
}

std::uint64_t zigzag(std::int64_t v) {
    return (std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63);
}
std::int64_t unzigzag(std::uint64_t v) {
    return std::int64_t(v >> 1) ^ -std::int64_t(v & 1);
}

// The stored date text as YYYYMMDDHHMMSS, or false when the text has another shape.
bool packDate(const char* t, int n, std::uint64_t* out) {
    if (n != 19 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' || t[16] != ':')
        return false;
    static constexpr int kDigits[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18};
    std::uint64_t v = 0;
    for (const int i : kDigits) {
        const auto digit = unsigned(t[i] - '0');
        if (digit > 9)
            return false;
        v = v * 10 + digit;
    }
    *out = v;
    return true;
}

void unpackDate(std::uint64_t v, char* t) {
    static constexpr char kShape[] = "dddd-dd-dd dd:dd:dd";
    for (int i = 18; i >= 0; --i) {
        if (kShape[i] == 'd') {
            t[i] = char('0' + v % 10);
            v /= 10;
        } else {
            t[i] = kShape[i];
        }
    }
}

// The date and time of a packed "yyyy-MM-dd HH:mm:ss" (either may be invalid).
// The fields of a packed date: year, month, day, hour, minute, second.
std::array<int, 6> packedFields(std::uint64_t n) {
    return {int(n / 10000000000ULL), int(n / 100000000 % 100), int(n / 1000000 % 100),
            int(n / 10000 % 100),    int(n / 100 % 100),       int(n % 100)};
}

std::pair<QDate, QTime> packedDateTime(std::uint64_t n) {
    const auto [year, month, day, hour, minute, second] = packedFields(n);
    return {QDate(year, month, day), QTime(hour, minute, second)};
}

// Appends the `n` bytes of UTF-8 at `p` when they are well formed, of the basic plane and open
// with no byte-order mark: a cell's usual text, decoded here without a converter for each cell.
// Qt's decoder gives the same characters. False, with `out` as it was, for any other text.
bool appendPlainUtf8(QString& out, const Byte* p, std::uint64_t n) {
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return false;
    const qsizetype start = out.size();
    out.resize(start + qsizetype(n)); // a byte gives at most one unit
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* to = begin + start;
    const Byte* const end = p + n;
    while (p < end) {
        const Byte b = *p;
        if (b < 0x80) {
            *to++ = b;
            ++p;
            continue;
        }
        const std::ptrdiff_t left = end - p;
        if (b >= 0xC2 && b < 0xE0 && left >= 2 && (p[1] & 0xC0) == 0x80) {
            *to++ = char16_t(((b & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
            continue;
        }
        if (b >= 0xE0 && b < 0xF0 && left >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
            const auto c = char16_t(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            if (c >= 0x800 && !QChar::isSurrogate(c)) {
                *to++ = c;
                p += 3;
                continue;
            }
        }
        out.truncate(start);
        return false;
    }
    out.truncate(to - begin);
    return true;
}

const Byte* skipCell(const Byte* p) {
    std::uint64_t n = 0;
    switch (*p++) {
    case TagNull:
        return p;
    case TagReal:
        return p + sizeof(double);
    case TagText:
        p = getVarint(p, &n);
        return p + n;
    default: // TagInteger, TagDate
        return getVarint(p, &n);
    }
}

Variant decodeCell(const Byte* p, ColumnKind kind) {
    std::uint64_t n = 0;
    switch (*p++) {
    case TagNull:
        return {};
    case TagInteger: {
        getVarint(p, &n);
        const std::int64_t v = unzigzag(n);
        return storedValue(kind, SQLITE_INTEGER, v, double(v), nullptr, 0);
    }
    case TagReal: {
        double d = 0;
        std::memcpy(&d, p, sizeof d);
        // SQLite's own conversion of a real to a whole number clamps at the ends of the range.
        const std::int64_t whole = d >= 9.2e18    ? INT64_MAX
                                   : d <= -9.2e18 ? INT64_MIN
                                   : d == d       ? std::int64_t(d)
                                                  : 0;
        return storedValue(kind, SQLITE_FLOAT, whole, d, nullptr, 0);
    }
    case TagDate: {
        getVarint(p, &n);
        const auto [date, time] = packedDateTime(n);
        if (date.isValid() && time.isValid())
            return Variant(QDateTime(date, time, Qt::UTC));
        char text[19];
        unpackDate(n, text);
        return storedValue(kind, SQLITE_TEXT, 0, 0.0, text, 19);
    }
    default: { // TagText
        p = getVarint(p, &n);
        return storedValue(kind, SQLITE_TEXT, 0, 0.0, reinterpret_cast<const char*>(p), int(n));
    }
    }
}

} // namespace

// One cell as read from a statement or made from a Variant, before it is written out.
struct RowStore::Pending {
    unsigned char tag = TagNull;
    std::uint64_t number = 0; // zigzagged integer or packed date
    double real = 0;
    const char* text = nullptr;
    std::size_t bytes = 0;

    std::size_t size() const {
        switch (tag) {
        case TagNull:
            return 1;
        case TagReal:
            return 1 + sizeof(double);
        case TagText:
            return 1 + kMaxVarint + bytes;
        default:
            return 1 + kMaxVarint;
        }
    }
    Byte* write(Byte* p) const {
        *p++ = tag;
        switch (tag) {
        case TagNull:
            return p;
        case TagReal:
            std::memcpy(p, &real, sizeof real);
            return p + sizeof real;
        case TagText:
            p = putVarint(p, bytes);
            if (bytes)
                std::memcpy(p, text, bytes);
            return p + bytes;
        default:
            return putVarint(p, number);
        }
    }
};

namespace {

void setText(RowStore::Pending& cell, ColumnKind kind, const char* text, std::size_t bytes) {
    if (kind == ColumnKind::Date && packDate(text, int(bytes), &cell.number)) {
        cell.tag = TagDate;
        return;
    }
    cell.tag = TagText;
    cell.text = text;
    cell.bytes = bytes;
}

} // namespace

RowStore::RowStore(std::vector<ColumnKind> kinds)
    : m_kinds(std::move(kinds)) {}

RowStore::Byte* RowStore::room(std::size_t bytes) {
    if (bytes > m_freeBytes) {
        const std::size_t size = std::max(bytes, kChunkBytes);
        m_chunks.push_back(std::make_unique_for_overwrite<Byte[]>(size));
        m_free = m_chunks.back().get();
        m_freeBytes = size;
    }
    return m_free;
}

int RowStore::readFrom(sqlite3_stmt* stmt) {
    const int n = columnCount();
    std::vector<Pending> cells(static_cast<std::size_t>(n));
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::size_t total = 0;
        for (int i = 0; i < n; ++i) {
            Pending& c = cells[size_t(i)];
            c = Pending{};
            // The cell's value is looked up once; its type, number or text are read from it.
            sqlite3_value* value = sqlite3_column_value(stmt, i);
            switch (sqlite3_value_type(value)) {
            case SQLITE_NULL:
                break;
            case SQLITE_INTEGER:
                c.tag = TagInteger;
                c.number = zigzag(sqlite3_value_int64(value));
                break;
            case SQLITE_FLOAT:
                c.tag = TagReal;
                c.real = sqlite3_value_double(value);
                break;
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
                setText(c, m_kinds[size_t(i)], text, std::size_t(sqlite3_value_bytes(value)));
                break;
            }
            }
            total += c.size();
        }
        m_rows.push_back(write(cells, total));
    }
    return rc;
}

const RowStore::Byte* RowStore::write(const std::vector<Pending>& cells, std::size_t bound) {
    Byte* p = room(bound);
    const Byte* start = p;
    for (const Pending& c : cells)
        p = c.write(p);
    m_freeBytes -= std::size_t(p - start);
    m_free = p;
    return start;
}

void RowStore::store(const std::vector<Variant>& values, const Byte** slot) {
    const int n = columnCount();
    std::vector<Pending> cells(static_cast<std::size_t>(n));
    std::vector<QByteArray> texts(static_cast<std::size_t>(n));
    std::size_t total = 0;
    for (int i = 0; i < n; ++i) {
        Pending& c = cells[size_t(i)];
        const Variant& v = values[size_t(i)];
        switch (v.type()) {
        case Variant::Type::Null:
            break;
        case Variant::Type::Integer:
            c.tag = TagInteger;
            c.number = zigzag(v.toLong());
            break;
        case Variant::Type::Boolean:
            c.tag = TagInteger;
            c.number = zigzag(v.toBool() ? 1 : 0);
            break;
        case Variant::Type::Double:
        case Variant::Type::Currency:
            c.tag = TagReal;
            c.real = v.toDouble();
            break;
        case Variant::Type::Date:
        case Variant::Type::Text:
            texts[size_t(i)] = v.sqlText().toUtf8();
            setText(c, m_kinds[size_t(i)], texts[size_t(i)].constData(),
                    std::size_t(texts[size_t(i)].size()));
            break;
        }
        total += c.size();
    }
    *slot = write(cells, total);
}

int RowStore::append(const std::vector<Variant>& values) {
    m_rows.push_back(nullptr);
    store(values, &m_rows.back());
    return rowCount() - 1;
}

void RowStore::replace(int row, const std::vector<Variant>& values) {
    // The old bytes stay in the arena; edits are few next to the rows read.
    store(values, &m_rows[size_t(row)]);
}

const RowStore::Byte* RowStore::cell(int row, int column) const {
    const Byte* start = m_rows[size_t(row)];
    // A row's cells are mostly read left to right (a grid's row, an export's line): the walk
    // goes on from the cell read last rather than from the row's start.
    const bool onward = m_last.row == start && m_last.column <= column;
    const Byte* p = onward ? m_last.cell : start;
    for (int i = onward ? m_last.column : 0; i < column; ++i)
        p = skipCell(p);
    m_last = {start, column, p};
    return p;
}

Variant RowStore::value(int row, int column) const {
    return decodeCell(cell(row, column), m_kinds[size_t(column)]);
}

void RowStore::appendText(int row, int column, QString& out) const {
    const ColumnKind kind = m_kinds[size_t(column)];
    const Byte* p = cell(row, column);
    std::uint64_t n = 0;
    switch (*p) {
    case TagNull:
        return;
    case TagText:
        // A date column's text may read as a date; other texts are shown as stored.
        if (kind == ColumnKind::Date)
            break;
        p = getVarint(p + 1, &n);
        // Decoded straight into `out`, without a string between, as QString::fromUtf8 decodes
        // (a leading byte-order mark dropped, a broken sequence a replacement character).
        if (!appendPlainUtf8(out, p, n)) {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const qsizetype start = out.size();
            out.resize(start + qsizetype(n)); // a byte gives at most one unit
            const QChar* end = utf8.appendToBuffer(
                out.data() + start, QByteArrayView(reinterpret_cast<const char*>(p), qsizetype(n)));
            out.truncate(end - out.constData());
        }
        return;
    case TagInteger:
        if (kind != ColumnKind::Plain)
            break;
        getVarint(p + 1, &n);
        {
            char digits[24]; // QString::number's text, without a string of its own
            const auto end = std::to_chars(digits, digits + sizeof digits, unzigzag(n)).ptr;
            out += QLatin1StringView(digits, end);
        }
        return;
    case TagDate: {
        getVarint(p + 1, &n);
        const auto [year, month, day, hour, minute, second] = packedFields(n);
        if (!QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second))
            break;
        vdate::appendGeneralDate(out, year, month, day, hour, minute, second);
        return;
    }
    default:
        break;
    }
    const Variant v = decodeCell(p, kind);
    if (!v.isNull())
        out += v.str();
}

void RowStore::readRow(int row, std::vector<Variant>& out) const {
    const int n = columnCount();
    out.resize(size_t(n));
    const Byte* p = m_rows[size_t(row)];
    for (int i = 0; i < n; ++i) {
        out[size_t(i)] = decodeCell(p, m_kinds[size_t(i)]);
        p = skipCell(p);
    }
}
