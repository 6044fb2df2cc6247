/*
 * Builds a Jet 4 database in memory, page by page, from tables and rows queued beforehand. build()
 * first reserves a definition page for each table, then packs the rows into data pages, and writes
 * usage maps and definitions last, since these need the final page lists and row counts. The
 * header and the encryption of the other pages close the work. Builder carries the shared state:
 * the pages so far, and the pages now receiving long values and usage maps. Input that does not
 * fit throws instead of being cut.
 */
#include "support/jet/jetwriter.h"

#include "jetformat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>

namespace {

constexpr std::size_t P = jet::kPageSize;
constexpr std::size_t kRowTable = 0x0E; // row offsets of a data page start here
// The largest row an empty page takes, after the page header and the row's own two-byte slot: 4096
// - 14 - 2 = 4080 with Jet 4's 4096-byte pages.
constexpr std::size_t kMaxRow = P - kRowTable - 2;
constexpr std::size_t kChunk = kMaxRow - 4; // data per piece of a multi-page long value
// This flag and the next share the 16-bit slot with the row's offset, which keeps the low 13 bits.
constexpr std::uint16_t kRowDeleted = 0x8000;
constexpr std::uint16_t kRowMoved = 0x4000;
constexpr std::uint32_t kCataloguePage = 2;
constexpr std::size_t kColumnEntry = 25;
constexpr std::size_t kColumnsStart = 63;

// Jet 4 column type codes.
std::uint8_t typeCode(JetType t) {
    switch (t) {
    case JetType::Bool:
        return 0x01;
    case JetType::Byte:
        return 0x02;
    case JetType::Integer:
        return 0x03;
    case JetType::Long:
        return 0x04;
    case JetType::Currency:
        return 0x05;
    case JetType::Single:
        return 0x06;
    case JetType::Double:
        return 0x07;
    case JetType::DateTime:
        return 0x08;
    case JetType::Text:
        return 0x0A;
    case JetType::Memo:
        return 0x0C;
    case JetType::Ole:
        return 0x0B;
    }
    return 0;
}

// Bytes in the fixed area; -1 for variable-length columns. A Yes/No value lives in the null
// mask alone.
int fixedSize(JetType t) {
    switch (t) {
    case JetType::Bool:
        return 0;
    case JetType::Byte:
        return 1;
    case JetType::Integer:
        return 2;
    case JetType::Long:
    case JetType::Single:
        return 4;
    case JetType::Currency:
    case JetType::Double:
    case JetType::DateTime:
        return 8;
    case JetType::Text:
    case JetType::Memo:
    case JetType::Ole:
        return -1;
    }
    return -1;
}

// Low byte first. The upper half of `v` is dropped without a check, which put32 relies on, so
// callers check ranges beforehand.
void put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}
void put64(std::uint8_t* p, std::uint64_t v) {
    put32(p, std::uint32_t(v));
    put32(p + 4, std::uint32_t(v >> 32));
}
void append16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void append32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    append16(out, v);
    append16(out, v >> 16);
}

std::u16string utf16(const std::string& utf8) {
    auto text = jet::utf8ToUtf16(utf8);
    if (!text)
        throw std::invalid_argument("not UTF-8: " + utf8);
    return *text;
}

std::vector<std::uint8_t> ucs2(const std::u16string& text) {
    std::vector<std::uint8_t> out;
    for (char16_t c : text)
        append16(out, c);
    return out;
}

// Jet 4 stores a text compressed (FF FE, one byte per character below U+0100, a 0x00 byte
// switching modes) only where that is shorter and no character has a zero low byte.
std::vector<std::uint8_t> storedText(const std::u16string& text, bool compress) {
    std::vector<std::uint8_t> plain = ucs2(text);
    // Inside packed text a zero low byte would read as the mode switch, so one such character
    // keeps the whole text plain.
    if (!compress ||
        std::any_of(text.begin(), text.end(), [](char16_t c) { return (c & 0xFF) == 0; }))
        return plain;
    std::vector<std::uint8_t> packed{0xFF, 0xFE};
    bool oneByte = true;
    for (char16_t c : text) {
        const bool small = c < 0x100;
        if (small != oneByte) {
            packed.push_back(0);
            oneByte = small;
        }
        if (small)
            packed.push_back(std::uint8_t(c));
        else
            append16(packed, c);
    }
    // "ab" takes 4 bytes either way and stays plain; "abc" takes 5 packed against 6 and is packed.
    // An empty text stays empty, without the two marker bytes.
    return packed.size() < plain.size() ? packed : plain;
}

// Days from 1970-01-01 in the Gregorian calendar, negative before it. The year is counted from
// March, which puts the leap day at its end. For 1970-01-01 the year becomes 1969, with era 4, yoe
// 369, doy 306 and doe 135080, so 584388 + 135080 - 719468 = 0.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + std::int64_t(doe) - 719468;
}

class PageFile {
public:
    std::vector<std::array<std::uint8_t, P>> pages;

    std::uint32_t newPage() {
        pages.emplace_back();
        pages.back().fill(0);
        return std::uint32_t(pages.size() - 1);
    }
    // The pointer holds until the next newPage(), which may move all pages in memory. Take it
    // again after adding one.
    std::uint8_t* at(std::uint32_t pg) { return pages.at(pg).data(); }

    // A data page owned by a table definition, or a long-value page ("LVAL"), or a page of
    // usage maps (owner 0).
    std::uint32_t newDataPage(std::uint32_t owner, bool longValues = false) {
        const std::uint32_t pg = newPage();
        std::uint8_t* p = at(pg);
        p[0] = 0x01;
        p[1] = 0x01;
        put16(p + 2, P - kRowTable);
        if (longValues)
            std::memcpy(p + 4, "LVAL", 4);
        else
            put32(p + 4, owner);
        return pg;
    }
    std::size_t freeSpace(std::uint32_t pg) { return jet::readU16(at(pg) + 2); }
    // The two extra bytes are the row's slot. Page 0 is the header, so 0 serves as "no page yet"
    // and makes the caller open one.
    bool fits(std::uint32_t pg, std::size_t size) { return pg != 0 && freeSpace(pg) >= size + 2; }

    // Rows grow down from the page end; returns page << 8 | row.
    std::uint32_t addRow(std::uint32_t pg, const std::vector<std::uint8_t>& row,
                         std::uint16_t flags) {
        // The caller has checked the room with fits(). On an empty page of 4096 bytes a row of 10
        // bytes starts at 4086 and a next one of 20 at 4066, while their slots grow upwards from
        // 0x0E.
        std::uint8_t* p = at(pg);
        const std::uint16_t rows = jet::readU16(p + 0x0C);
        // A row ends where the one before it starts. The mask strips the deleted and moved flags
        // from that slot.
        const std::size_t end =
            rows == 0 ? P : (jet::readU16(p + kRowTable + 2 * (rows - 1)) & 0x1FFF);
        const std::size_t start = end - row.size();
        std::copy(row.begin(), row.end(), p + start);
        put16(p + kRowTable + 2 * rows, std::uint32_t(start) | flags);
        put16(p + 0x0C, rows + 1u);
        put16(p + 2, std::uint32_t(freeSpace(pg) - row.size() - 2));
        return pg << 8 | rows;
    }
};

struct ColumnLayout {
    JetColumn def;
    int number = 0;      // column number: its bit in the null mask
    int fixedOffset = 0; // in the fixed area
    int varIndex = 0;    // in the variable-column offsets
    bool fixed = false;
};

struct TableLayout {
    std::string name;
    bool system = false;
    std::uint32_t tdefPage = 0;
    std::vector<ColumnLayout> columns;
    int varCount = 0;
    int fixedBytes = 0;
    // The data pages placeRow opened, for rows in place and moved ones alike; writeMaps turns them
    // into the usage map. Pages of long values are not listed here.
    std::vector<std::uint32_t> ownedPages;
    std::uint32_t current = 0; // data page receiving rows
    std::uint32_t movedTo = 0; // data page receiving moved rows
    // Deleted rows are left out, and a moved row counts once although it takes two slots.
    std::uint32_t liveRows = 0;
    std::uint32_t usageMap = 0, freeMap = 0; // page << 8 | row
};

class Builder {
public:
    PageFile file;
    // This page and `mapPage` are shared by all tables. Each is replaced by a new one when the
    // next value or map does not fit, and the old one is not filled further.
    std::uint32_t lvalPage = 0;
    std::uint32_t mapPage = 0;

    // Gives each column its place in the row. Long, Text, Bool, Double get the numbers 0 to 3; the
    // fixed ones sit at offsets 0, 4 and 4 in 12 bytes, since Bool takes none, and Text is
    // variable column 0. The caller must set `tdefPage` before placing rows, as data pages record
    // it as their owner.
    TableLayout layout(const std::string& name, const std::vector<JetColumn>& columns,
                       bool system) {
        TableLayout t;
        t.name = name;
        t.system = system;
        int number = 0;
        for (const auto& c : columns) {
            ColumnLayout cl;
            cl.def = c;
            cl.number = number++;
            cl.fixed = fixedSize(c.type) >= 0;
            if (cl.fixed) {
                cl.fixedOffset = t.fixedBytes;
                t.fixedBytes += fixedSize(c.type);
            } else {
                cl.varIndex = t.varCount++;
            }
            t.columns.push_back(cl);
        }
        return t;
    }

    // `page` is the table's own `current` or `movedTo` and moves on to the new page when the row
    // does not fit.
    std::uint32_t placeRow(TableLayout& t, std::uint32_t& page,
                           const std::vector<std::uint8_t>& row, std::uint16_t flags) {
        if (row.size() > kMaxRow)
            throw std::invalid_argument("a row of " + t.name + " does not fit a page");
        if (!file.fits(page, row.size())) {
            page = file.newDataPage(t.tdefPage);
            t.ownedPages.push_back(page);
        }
        return file.addRow(page, row, flags);
    }

    // The data must be at most kMaxRow bytes, which packRow checks or has chosen by; a new page
    // holds no more.
    std::uint32_t singlePageValue(const std::vector<std::uint8_t>& data) {
        if (!file.fits(lvalPage, data.size()))
            lvalPage = file.newDataPage(0, true);
        return file.addRow(lvalPage, data, 0);
    }

    // Splits data over pages of its own, each piece led by the place of the next and the last one
    // by 0. 10000 bytes make pieces of 4076, 4076 and 1848. The data must not be empty, which
    // holds because packRow treats an empty memo as a plain field.
    std::uint32_t multiPageValue(const std::vector<std::uint8_t>& data) {
        const std::size_t pieces = (data.size() + kChunk - 1) / kChunk;
        std::vector<std::uint32_t> pages;
        // All pages are opened first, so that each piece can name the one after it.
        for (std::size_t i = 0; i < pieces; ++i)
            pages.push_back(file.newDataPage(0, true));
        for (std::size_t i = 0; i < pieces; ++i) {
            std::vector<std::uint8_t> row;
            append32(row, i + 1 < pieces ? pages[i + 1] << 8 : 0);
            const auto from = data.begin() + std::ptrdiff_t(i * kChunk);
            row.insert(row.end(), from,
                       from + std::ptrdiff_t(std::min(kChunk, data.size() - i * kChunk)));
            file.addRow(pages[i], row, 0);
        }
        return pages.front() << 8;
    }

    static std::vector<std::uint8_t> longValueRef(std::size_t length, std::uint8_t storage,
                                                  std::uint32_t pageRow) {
        // The length shares its 32-bit word with the storage code in the top byte, so it has 24
        // bits. 100 bytes stored inline (0x80) give 64 00 00 80.
        if (length > 0xFFFFFF)
            throw std::invalid_argument("a memo longer than 16 MB");
        std::vector<std::uint8_t> ref;
        append32(ref, std::uint32_t(length) | std::uint32_t(storage) << 24);
        append32(ref, pageRow);
        append32(ref, 0);
        return ref;
    }

    std::vector<std::uint8_t> packRow(const TableLayout& t, const std::vector<JetValue>& values);
    void writeMaps(TableLayout& t);
    void writeDefinition(const TableLayout& t);
};

// Being noreturn, it lets packRow use a value right after the check, and its Ole case go without a
// break.
[[noreturn]] void mismatch(const ColumnLayout& c) {
    throw std::invalid_argument("value does not fit column " + c.def.name);
}

// Makes the bytes of one row: column count, fixed area, variable fields, their offsets, the null
// mask. It works in two passes: first the values are checked and encoded and the memos that must
// leave the row are picked, then the row is put together. Long values go to their pages in the
// second pass, because the row needs their place.
std::vector<std::uint8_t> Builder::packRow(const TableLayout& t,
                                           const std::vector<JetValue>& values) {
    if (values.size() != t.columns.size())
        throw std::invalid_argument("row of " + t.name + " has the wrong number of values");
    const std::size_t n = t.columns.size();
    std::vector<std::uint8_t> fixedArea(std::size_t(t.fixedBytes), 0);
    std::vector<std::uint8_t> mask((n + 7) / 8, 0);

    // Variable fields: text bytes, or memo data still to be placed.
    struct VarField {
        std::vector<std::uint8_t> bytes;
        bool memo = false;
        MemoStorage storage = MemoStorage::Auto;
        bool inlined = true;
    };
    std::vector<VarField> vars(std::size_t(t.varCount));

    for (std::size_t i = 0; i < n; ++i) {
        const ColumnLayout& c = t.columns[i];
        const JetValue& v = values[i];
        const auto& var = v.value();
        // The mask bit is the value itself here, so null and false are stored alike.
        if (c.def.type == JetType::Bool) {
            if (!v.isNull() && !std::holds_alternative<bool>(var))
                mismatch(c);
            if (!v.isNull() && std::get<bool>(var))
                mask[c.number / 8] |= std::uint8_t(1 << (c.number % 8));
            continue;
        }
        if (v.isNull())
            continue;
        // A set bit means the column has a value: column 10 sets 0x04 in byte 1. Null columns skip
        // this and leave zeros in the fixed area or an empty variable field.
        mask[c.number / 8] |= std::uint8_t(1 << (c.number % 8));
        std::uint8_t* f = fixedArea.data() + c.fixedOffset;
        auto integer = [&](std::int64_t lo, std::int64_t hi) {
            if (!std::holds_alternative<std::int64_t>(var))
                mismatch(c);
            const std::int64_t x = std::get<std::int64_t>(var);
            // Checked before the value is narrowed, which would wrap silently. Negative numbers
            // are kept in two's complement: -1 in an Integer column becomes FF FF.
            if (x < lo || x > hi)
                mismatch(c);
            return x;
        };
        switch (c.def.type) {
        case JetType::Bool:
            break;
        // Just null can be stored in such a column, and null has left the loop body above.
        case JetType::Ole:
            mismatch(c);
        case JetType::Byte:
            f[0] = std::uint8_t(integer(0, 255));
            break;
        case JetType::Integer:
            put16(f, std::uint32_t(integer(-32768, 32767)));
            break;
        case JetType::Long:
            put32(f, std::uint32_t(integer(INT32_MIN, INT32_MAX)));
            break;
        case JetType::Currency:
            if (!std::holds_alternative<JetCurrency>(var))
                mismatch(c);
            put64(f, std::uint64_t(std::get<JetCurrency>(var).tenThousandths));
            break;
        case JetType::Single: {
            if (!std::holds_alternative<double>(var))
                mismatch(c);
            const float x = float(std::get<double>(var));
            std::uint32_t bits;
            std::memcpy(&bits, &x, 4);
            put32(f, bits);
            break;
        }
        case JetType::Double:
        case JetType::DateTime: {
            double x;
            if (c.def.type == JetType::Double && std::holds_alternative<double>(var))
                x = std::get<double>(var);
            else if (c.def.type == JetType::DateTime && std::holds_alternative<JetDate>(var))
                x = std::get<JetDate>(var).serial;
            else
                mismatch(c);
            std::uint64_t bits;
            std::memcpy(&bits, &x, 8);
            put64(f, bits);
            break;
        }
        case JetType::Text:
        case JetType::Memo: {
            if (!std::holds_alternative<std::string>(var))
                mismatch(c);
            const std::u16string text = utf16(std::get<std::string>(var));
            VarField& vf = vars[std::size_t(c.varIndex)];
            if (c.def.type == JetType::Text) {
                // Counts UTF-16 units, so a character beyond U+FFFF takes two of the column's
                // characters.
                if (text.size() > std::size_t(c.def.textChars))
                    mismatch(c);
                vf.bytes = storedText(text, c.def.compressed);
            } else {
                // The mask bit is already set, so an empty memo still differs from a null one.
                vf.memo = !text.empty(); // an empty memo is stored as an empty field
                vf.storage = v.storage();
                vf.bytes = storedText(text, c.def.compressed && text.size() <= 1024);
                // An Auto memo starts in the row and may be moved out below; an Inline one stays
                // there.
                vf.inlined = vf.storage == MemoStorage::Auto || vf.storage == MemoStorage::Inline;
            }
            break;
        }
        }
    }

    auto fieldSize = [](const VarField& vf) {
        return !vf.memo ? vf.bytes.size()
                        : jet::kLongValueHeader + (vf.inlined ? vf.bytes.size() : 0);
    };
    auto rowSize = [&] {
        std::size_t size = 2 + fixedArea.size() + mask.size();
        // The end offset, one offset for each variable column and their count, two bytes each.
        // This must agree with what is appended below, or the size check would be wrong.
        if (t.varCount > 0)
            size += 2 + 2 * vars.size() + 2;
        for (const auto& vf : vars)
            size += fieldSize(vf);
        return size;
    };
    // Auto memos leave the row, largest first, until it fits a page.
    while (rowSize() > kMaxRow) {
        // Each round takes one memo out, so the loop ends. With Auto memos of 3000 and 2000 bytes
        // in an otherwise small row, the first one leaves and the second stays. If what remains is
        // still too big, the row is refused.
        VarField* largest = nullptr;
        for (auto& vf : vars)
            if (vf.memo && vf.inlined && vf.storage == MemoStorage::Auto &&
                (!largest || vf.bytes.size() > largest->bytes.size()))
                largest = &vf;
        if (!largest)
            throw std::invalid_argument("a row of " + t.name + " does not fit a page");
        largest->inlined = false;
    }

    std::vector<std::uint8_t> row;
    append16(row, std::uint32_t(n));
    row.insert(row.end(), fixedArea.begin(), fixedArea.end());
    std::vector<std::uint32_t> offsets;
    for (auto& vf : vars) {
        // A null or empty field adds no bytes, so its offset equals that of the next field, or the
        // end.
        offsets.push_back(std::uint32_t(row.size()));
        if (!vf.memo) {
            row.insert(row.end(), vf.bytes.begin(), vf.bytes.end());
            continue;
        }
        std::vector<std::uint8_t> ref;
        // An Auto memo that left the row goes to one page if it fits there, else over several. For
        // a memo still in the row this is not used.
        const bool single = vf.storage == MemoStorage::SinglePage ||
                            (vf.storage == MemoStorage::Auto && vf.bytes.size() <= kMaxRow);
        if (vf.inlined) {
            ref = longValueRef(vf.bytes.size(), 0x80, 0);
            ref.insert(ref.end(), vf.bytes.begin(), vf.bytes.end());
        } else if (single) {
            if (vf.bytes.size() > kMaxRow)
                throw std::invalid_argument("a memo too long for one page");
            ref = longValueRef(vf.bytes.size(), 0x40, singlePageValue(vf.bytes));
        } else {
            ref = longValueRef(vf.bytes.size(), 0x00, multiPageValue(vf.bytes));
        }
        row.insert(row.end(), ref.begin(), ref.end());
    }
    if (t.varCount > 0) {
        // The offsets are stored backwards, from the end to the first field. With fields of 4 and
        // 6 bytes after 10 bytes of count and fixed area, the row gets 20, 14, 10 and then the
        // count 2.
        append16(row, std::uint32_t(row.size())); // end of the variable data
        for (auto it = offsets.rbegin(); it != offsets.rend(); ++it)
            append16(row, *it);
        append16(row, std::uint32_t(t.varCount));
    }
    row.insert(row.end(), mask.begin(), mask.end());
    return row;
}

// A type 0 usage map: start page, then one bit per page from there.
void Builder::writeMaps(TableLayout& t) {
    // Call once all rows are placed, since pages opened later would be missing. For owned pages 5,
    // 6 and 9 the map starts at 5 and its first byte is 0x13 (bits 0, 1 and 4). A table without
    // rows gets start page 0 and no bits.
    std::uint32_t first = 0, last = 0;
    if (!t.ownedPages.empty()) {
        first = *std::min_element(t.ownedPages.begin(), t.ownedPages.end());
        last = *std::max_element(t.ownedPages.begin(), t.ownedPages.end());
    }
    // At least 64 bytes, enough for a span of 512 pages; a wider span makes the map longer.
    const std::size_t bitmap = std::max<std::size_t>(64, (last - first) / 8 + 1);
    std::vector<std::uint8_t> used(5 + bitmap, 0);
    put32(used.data() + 1, first);
    for (std::uint32_t pg : t.ownedPages)
        used[5 + (pg - first) / 8] |= std::uint8_t(1 << ((pg - first) % 8));
    // No bit is set in this second map, so it lists no page.
    std::vector<std::uint8_t> free(5 + bitmap, 0);
    put32(free.data() + 1, first);
    if (used.size() + free.size() + 4 > kMaxRow)
        throw std::invalid_argument("table " + t.name + " spreads over too many pages");
    for (auto* map : {&used, &free}) {
        // Checked for each map by itself, so the two may end up on different pages.
        if (!file.fits(mapPage, map->size()))
            mapPage = file.newDataPage(0);
        (map == &used ? t.usageMap : t.freeMap) = file.addRow(mapPage, *map, 0);
    }
}

// Needs the final row count and both map places. The definition is gathered in a buffer first,
// because its length fields near the start depend on the column entries and names that follow.
void Builder::writeDefinition(const TableLayout& t) {
    std::vector<std::uint8_t> def(kColumnsStart, 0);
    def[0] = 0x02;
    def[1] = 0x01;
    put32(&def[16], t.liveRows);
    def[40] = t.system ? 0x53 : 0x4E;
    const auto n = std::uint32_t(t.columns.size());
    put16(&def[41], n);
    put16(&def[43], std::uint32_t(t.varCount));
    put16(&def[45], n);
    put32(&def[55], t.usageMap);
    put32(&def[59], t.freeMap);
    for (const auto& c : t.columns) {
        std::array<std::uint8_t, kColumnEntry> e{};
        const bool text = c.def.type == JetType::Text || c.def.type == JetType::Memo;
        e[0] = typeCode(c.def.type);
        put16(&e[5], std::uint32_t(c.number));
        put16(&e[7], std::uint32_t(c.varIndex));
        put16(&e[9], std::uint32_t(c.number));
        if (text)
            put16(&e[11], 0x0409); // general sort order
        e[15] = std::uint8_t((c.fixed ? 0x01 : 0x00) | 0x02);
        e[16] = text && c.def.compressed ? 0x01 : 0x00;
        put16(&e[21], std::uint32_t(c.fixedOffset));
        // In bytes: a Text column of 50 characters has 100. Bool gives 1 here although it takes no
        // room in the fixed area, and memos give 0.
        const int len = c.def.type == JetType::Text   ? 2 * c.def.textChars
                        : c.def.type == JetType::Bool ? 1
                        : c.fixed                     ? fixedSize(c.def.type)
                                                      : 0;
        put16(&e[23], std::uint32_t(len));
        def.insert(def.end(), e.begin(), e.end());
    }
    // The names follow after all column entries, in the same order, each led by its length in
    // bytes.
    for (const auto& c : t.columns) {
        const std::vector<std::uint8_t> name = ucs2(utf16(c.def.name));
        append16(def, std::uint32_t(name.size()));
        def.insert(def.end(), name.begin(), name.end());
    }
    append16(def, 0xFFFF); // no per-column usage maps follow
    if (def.size() > P)
        throw std::invalid_argument("the definition of " + t.name + " does not fit a page");
    // The room left on the page, then the length without the first 8 bytes: a definition of 500
    // bytes on a 4096-byte page gives 3596 and 492.
    put16(&def[2], std::uint32_t(P - def.size()));
    put32(&def[8], std::uint32_t(def.size() - 8));
    std::copy(def.begin(), def.end(), file.at(t.tdefPage));
}

} // namespace

// The whole part counts days from 1899-12-30 and the fraction is the time of day. Before that date
// the fraction is subtracted, so that it still reads as a time: 1900-01-01 12:00 is 2.5, and
// 1899-12-29 06:00 is -1.25.
JetDate jetDate(int year, int month, int day, int hour, int minute, int second) {
    const std::int64_t days =
        daysFromCivil(year, unsigned(month), unsigned(day)) - daysFromCivil(1899, 12, 30);
    const double fraction = (hour * 3600 + minute * 60 + second) / 86400.0;
    return {days >= 0 ? double(days) + fraction : double(days) - fraction};
}

// The row is just queued; the number and types of its values are checked in build().
void JetWriter::Table::addRow(std::vector<JetValue> values, RowPlacement placement) {
    m_rows.emplace_back(std::move(values), placement);
}

JetWriter::JetWriter() = default;
JetWriter::~JetWriter() = default;

JetWriter::Table& JetWriter::addTable(std::string name, std::vector<JetColumn> columns) {
    // Each table has its own allocation, so references returned earlier stay valid when the list
    // grows.
    m_tables.push_back(std::unique_ptr<Table>(new Table(std::move(name), std::move(columns))));
    return *m_tables.back();
}

// All pages live in a local Builder, so the queued tables stay unchanged and build() can be called
// again.
std::vector<std::uint8_t> JetWriter::build(const std::string& passwordUtf8) const {
    Builder b;
    // Pages are numbered in the order they are made, so these three calls must come first and in
    // this order.
    b.file.newPage();                  // 0: header
    b.mapPage = b.file.newDataPage(0); // 1: usage maps
    const std::uint32_t cataloguePage = b.file.newPage();
    if (cataloguePage != kCataloguePage)
        throw std::logic_error("the catalogue must sit on page 2");

    // The catalogue: MSysObjects describes itself and every user table.
    Table catalogue("MSysObjects", {{"Id", JetType::Long},
                                    {"ParentId", JetType::Long},
                                    {"Name", JetType::Text, 128},
                                    {"Type", JetType::Integer},
                                    {"DateCreate", JetType::DateTime},
                                    {"DateUpdate", JetType::DateTime},
                                    {"Flags", JetType::Long},
                                    {"LvProp", JetType::Ole}});
    const JetDate created{m_creationDate};
    catalogue.addRow({std::int64_t(kCataloguePage), 0x0F000000, "MSysObjects", 1, created, created,
                      std::int64_t(std::int32_t(0x80000002u)), nullptr});

    std::vector<TableLayout> layouts;
    layouts.push_back(b.layout(catalogue.m_name, catalogue.m_columns, true));
    layouts.back().tdefPage = cataloguePage;
    for (const auto& t : m_tables) {
        layouts.push_back(b.layout(t->m_name, t->m_columns, false));
        // Reserved for every table before any row is placed, so that the catalogue's rows can name
        // these pages.
        layouts.back().tdefPage = b.file.newPage();
        catalogue.addRow({std::int64_t(layouts.back().tdefPage), 0x0F000001, t->m_name, 1, created,
                          created, 0, nullptr});
    }

    for (std::size_t i = 0; i < layouts.size(); ++i) {
        TableLayout& t = layouts[i];
        // The catalogue's layout comes first, so layout i belongs to user table i - 1.
        const Table& source = i == 0 ? catalogue : *m_tables[i - 1];
        for (const auto& [values, placement] : source.m_rows) {
            const std::vector<std::uint8_t> row = b.packRow(t, values);
            switch (placement) {
            case RowPlacement::Normal:
                b.placeRow(t, t.current, row, 0);
                ++t.liveRows;
                break;
            case RowPlacement::Deleted:
                // A deleted row keeps its bytes and its slot, and its data is checked like any
                // other.
                b.placeRow(t, t.current, row, kRowDeleted);
                break;
            case RowPlacement::Moved: {
                // The row itself is marked deleted at its new place; its old slot points there.
                const std::uint32_t at = b.placeRow(t, t.movedTo, row, kRowDeleted);
                // Four bytes holding page and row: row 3 on page 7 is 03 07 00 00. `movedTo` and
                // `current` each open pages of their own, so the pointer and its row lie on
                // different pages.
                std::vector<std::uint8_t> pointer;
                append32(pointer, at);
                b.placeRow(t, t.current, pointer, kRowMoved);
                ++t.liveRows;
                break;
            }
            }
        }
    }
    for (auto& t : layouts) {
        // The maps come first, since the definition stores where they were put.
        b.writeMaps(t);
        b.writeDefinition(t);
    }

    // Page 0: signature, version, and the coded region with key, password and creation date.
    std::uint8_t* h = b.file.at(0);
    h[1] = 0x01;
    std::memcpy(h + 4, jet::kJetSignature.data(), jet::kJetSignature.size());
    h[jet::kVersionOffset] = 0x01;
    put16(h + jet::kCodePageOffset, 936);
    put32(h + jet::kDatabaseKeyOffset, m_databaseKey);
    put16(h + jet::kSortOrderOffset, 0x0409);
    std::uint64_t dateBits;
    std::memcpy(&dateBits, &m_creationDate, 8);
    put64(h + jet::kCreationDateOffset, dateBits);
    const std::vector<std::uint8_t> password = ucs2(utf16(passwordUtf8));
    if (password.size() > jet::kPasswordBytes)
        throw std::invalid_argument("a database password has at most 20 characters");
    // The mask's four bytes repeat over the whole password field, so byte 5 uses mask[1]. The
    // padding is masked as well: with no password the field holds the mask itself. A reader needs
    // the same creation date to undo it.
    const auto mask = jet::passwordMask(m_creationDate);
    for (std::size_t i = 0; i < jet::kPasswordBytes; ++i)
        h[jet::kPasswordOffset + i] = (i < password.size() ? password[i] : 0) ^ mask[i % 4];
    // Comes after the fields are filled, since it codes the region in place; a field written there
    // later would not be coded.
    jet::rc4(jet::kHeaderKey, std::span(h + jet::kHeaderCodedStart, jet::kHeaderCodedLength));

    // A key of 0 leaves these pages plain. Otherwise each gets its own key from its number, in
    // place, so nothing may change a page after this. Page 0 is left out because it carries the
    // key.
    if (m_databaseKey != 0) {
        for (std::uint32_t pg = 1; pg < b.file.pages.size(); ++pg) {
            std::array<std::uint8_t, 4> key;
            put32(key.data(), m_databaseKey ^ pg);
            jet::rc4(key, b.file.pages[pg]);
        }
    }

    std::vector<std::uint8_t> bytes;
    bytes.reserve(b.file.pages.size() * P);
    for (const auto& page : b.file.pages)
        bytes.insert(bytes.end(), page.begin(), page.end());
    return bytes;
}

void JetWriter::save(const std::string& path, const std::string& passwordUtf8) const {
    // Built before the file is opened, so input that build() refuses leaves an existing file as it
    // was.
    const std::vector<std::uint8_t> bytes = build(passwordUtf8);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}
