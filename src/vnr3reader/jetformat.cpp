/*
 * Turns raw bytes of a Jet database into checked values: the header with its password, text, dates
 * and long-value references. No state is kept between calls, and each decoder works just on the
 * bytes or number passed in. The header path runs the RC4 decoding first, then derives the
 * password mask from the decoded creation date, and the resulting structure is what the password
 * check compares against. Stored text is gathered as UTF-16, validated, then converted to UTF-8.
 * Unusable input comes back as an empty optional, or for the header as a format or completeness
 * flag, rather than as an exception.
 */
#include "jetformat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace jet {

void rc4(std::span<const std::uint8_t> key, std::span<std::uint8_t> data) {
    // An empty key leaves the data as it is; going on would take a remainder by zero in the key
    // schedule below.
    if (key.empty())
        return;
    std::array<std::uint8_t, 256> s{};
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = std::uint8_t(i);
    std::uint8_t j = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The casts wrap the sums modulo 256, which the cipher requires and which keeps each index
        // inside the table.
        j = std::uint8_t(j + s[i] + key[i % key.size()]);
        std::swap(s[i], s[j]);
    }
    std::uint8_t x = 0, y = 0;
    for (auto& b : data) {
        x = std::uint8_t(x + 1);
        y = std::uint8_t(y + s[x]);
        std::swap(s[x], s[y]);
        b ^= s[std::uint8_t(s[x] + s[y])];
    }
}

std::uint64_t readU64(const std::uint8_t* p) {
    return std::uint64_t(readU32(p)) | std::uint64_t(readU32(p + 4)) << 32;
}

double readDouble(const std::uint8_t* p) {
    const std::uint64_t bits = readU64(p);
    double d;
    // Copying the bits avoids reading an integer through a double pointer, which would break the
    // aliasing rules.
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

HeaderInfo readHeader(std::span<const std::uint8_t> page0) {
    HeaderInfo info;
    constexpr std::size_t signatureEnd = 4 + kJetSignature.size();
    // The signature occupies bytes 4 to 19 and the version byte is at 20, so at least 21 bytes are
    // needed before either is read.
    if (page0.size() <= kVersionOffset || page0[0] != 0)
        return info;
    const std::string_view signature(reinterpret_cast<const char*>(page0.data()) + 4,
                                     signatureEnd - 4);
    // Tested before the version byte, which is consulted just for files with the Jet signature.
    if (signature == kAceSignature) {
        info.format = FileFormat::Newer;
    } else if (signature != kJetSignature) {
        return info;
    } else {
        switch (page0[kVersionOffset]) {
        case 0x00:
            info.format = FileFormat::Jet3;
            break;
        case 0x01:
            info.format = FileFormat::Jet4;
            break;
        default:
            info.format = FileFormat::Newer;
            break;
        }
    }
    if (info.format != FileFormat::Jet4)
        return info;
    // A file shorter than 152 bytes still reports Jet4, but with complete false and the other
    // fields at their defaults, so callers must check that flag before relying on the password.
    if (page0.size() < kHeaderCodedStart + kHeaderCodedLength)
        return info;
    info.complete = true;

    // The input is read-only and RC4 works in place, so the decoding is done on a local copy.
    // Bytes before the coded region stay as they were, which lets the page offsets index the copy
    // directly.
    std::array<std::uint8_t, kHeaderCodedStart + kHeaderCodedLength> header{};
    std::copy_n(page0.begin(), header.size(), header.begin());
    rc4(kHeaderKey, std::span(header).subspan(kHeaderCodedStart, kHeaderCodedLength));

    info.codePage = readU16(&header[kCodePageOffset]);
    info.databaseKey = readU32(&header[kDatabaseKeyOffset]);
    info.creationDate = readDouble(&header[kCreationDateOffset]);

    // The mask depends on the decoded creation date, so this has to follow the RC4 step.
    const auto mask = passwordMask(info.creationDate);
    std::array<std::uint8_t, kPasswordBytes> stored{};
    bool any = false;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        stored[i] = header[kPasswordOffset + i] ^ mask[i % 4];
        any = any || stored[i] != 0;
    }
    if (any) {
        for (std::size_t i = 0; i + 1 < stored.size(); i += 2) {
            // Characters are little-endian pairs. The password ends at the first zero character,
            // or after 20 characters when it fills the field.
            const char16_t c = char16_t(stored[i] | stored[i + 1] << 8);
            if (c == 0)
                break;
            info.password.push_back(c);
        }
    }
    return info;
}

std::array<std::uint8_t, 4> passwordMask(double creationDate) {
    std::int32_t v;
    // NaN compares false with everything, so without this test it would fall through to the
    // integer cast, which is undefined for it.
    if (std::isnan(creationDate))
        v = 0;
    else if (creationDate >= 2147483647.0)
        v = std::numeric_limits<std::int32_t>::max();
    else if (creationDate <= -2147483648.0)
        v = std::numeric_limits<std::int32_t>::min();
    else
        v = std::int32_t(creationDate);
    // Going through unsigned gives the two's complement bytes of negative dates. A date of
    // 36000.75 truncates to 36000, or 0x8CA0, and yields A0 8C 00 00.
    const auto u = std::uint32_t(v);
    return {std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16), std::uint8_t(u >> 24)};
}

bool passwordAccepts(const HeaderInfo& header, std::u16string_view given) {
    return header.password.empty() || header.password == given;
}

namespace {

// Does not validate: callers must pass a code point that is no surrogate and is at most U+10FFFF.
// For U+20AC the three-byte branch gives E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | c >> 6));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | c >> 12));
        out.push_back(char(0x80 | (c >> 6 & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | c >> 18));
        out.push_back(char(0x80 | (c >> 12 & 0x3F)));
        out.push_back(char(0x80 | (c >> 6 & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

bool isHigh(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLow(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // Three bytes per unit is the upper bound, as a surrogate pair needs four bytes for its two
    // units.
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (isHigh(c) && i + 1 < text.size() && isLow(text[i + 1])) {
            // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The extra increment
            // then skips the low half.
            appendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (isHigh(c) || isLow(c)) {
            // Just this unit is replaced; the one after it is examined afresh, so a valid
            // character there survives.
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

std::optional<std::u16string> utf8ToUtf16(std::string_view text) {
    std::u16string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = std::uint8_t(text[i]);
        std::size_t extra;
        char32_t c;
        if (b < 0x80) {
            c = b;
            // C0 and C1 could only begin overlong forms and bytes from F5 up would exceed
            // U+10FFFF, so the lead ranges leave them out.
            extra = 0;
        } else if (b >= 0xC2 && b <= 0xDF) {
            c = b & 0x1F;
            extra = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            c = b & 0x0F;
            extra = 2;
        } else if (b >= 0xF0 && b <= 0xF4) {
            c = b & 0x07;
            extra = 3;
        } else {
            return std::nullopt;
        }
        // The last continuation byte is at i + extra, so a sequence cut off by the end of the text
        // is refused before the loop reads past it.
        if (i + extra >= text.size() && extra > 0)
            return std::nullopt;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cb = std::uint8_t(text[i + k]);
            if ((cb & 0xC0) != 0x80)
                return std::nullopt;
            c = c << 6 | (cb & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((extra == 2 && c < 0x800) || (extra == 3 && c < 0x10000) || c > 0x10FFFF ||
            (c >= 0xD800 && c <= 0xDFFF))
            return std::nullopt;
        if (c >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D and its lower
            // ten, 0x200, give DE00.
            out.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
        i += extra + 1;
    }
    return out;
}

std::string printable(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        // One character at a time: its length from the lead byte, checked as UTF-8 whole.
        const auto b = std::uint8_t(utf8[i]);
        const std::size_t n = b < 0x80                 ? 1
                              : b >= 0xC2 && b <= 0xDF ? 2
                              : b >= 0xE0 && b <= 0xEF ? 3
                              : b >= 0xF0 && b <= 0xF4 ? 4
                                                       : 0;
        const std::string_view piece = n == 0 ? utf8.substr(i, 1) : utf8.substr(i, n);
        // substr stops at the end of the text, so a piece shorter than n means a truncated
        // character.
        const auto decoded = n == 0 || piece.size() < n ? std::nullopt : utf8ToUtf16(piece);
        if (!decoded || decoded->empty()) {
            appendUtf8(out, 0xFFFD);
            // Moving on by one byte rather than n keeps good text after a broken sequence: E2 82
            // 41 becomes two U+FFFD followed by "A".
            ++i;
            continue;
        }
        // The first unit is enough, since control characters take one unit and a surrogate lies
        // outside both ranges.
        const char16_t c = decoded->front();
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            appendUtf8(out, 0xFFFD);
        else
            out.append(piece);
        i += n;
    }
    return out;
}

std::optional<std::string> decodeText(std::span<const std::uint8_t> bytes) {
    std::u16string text;
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        // Compressed: one byte per character whose high byte is 0, a 0x00 byte switching
        // between that and plain two-byte characters.
        bool compressed = true;
        std::size_t i = 2;
        while (i < bytes.size()) {
            // Tested at the start of a character, so a zero high byte in two-byte mode does not
            // switch. After the marker, 41 00 AC 20 00 42 reads as "A", switch, U+20AC, switch,
            // "B".
            if (bytes[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                text.push_back(bytes[i]);
                ++i;
            } else if (i + 1 < bytes.size()) {
                text.push_back(char16_t(bytes[i] | bytes[i + 1] << 8));
                i += 2;
            } else {
                return std::nullopt;
            }
        }
    } else {
        if (bytes.size() % 2 != 0)
            return std::nullopt;
        text.reserve(bytes.size() / 2);
        for (std::size_t i = 0; i < bytes.size(); i += 2)
            text.push_back(char16_t(bytes[i] | bytes[i + 1] << 8));
    }
    // What Jet stores is UTF-16: U+FFFF is no character and a surrogate comes in pairs.
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A low surrogate met here has no partner, because the test below steps over the low half
        // of a valid pair.
        if (text[i] == 0xFFFF || isLow(text[i]))
            return std::nullopt;
        if (isHigh(text[i]) && !(i + 1 < text.size() && isLow(text[++i])))
            return std::nullopt;
    }
    return utf16ToUtf8(text);
}

namespace {

// Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    // Moves day zero to 0000-03-01. Years counted from March put the leap day last, so month
    // lengths follow one formula.
    z += 719468;
    // Division rounds toward zero, so negative days are shifted first to get the floor. An era is
    // 400 years, or 146097 days.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the following civil year. Day 0 gives era 4, year 369 of the
    // era and day 306, hence 1970-01-01.
    y = std::int64_t(yoe) + era * 400 + (m <= 2 ? 1 : 0);
}

constexpr std::int64_t kSerialZeroFromUnixEpoch = -25569; // 1899-12-30
constexpr double kFirstSerial = -657434.0;                // 0100-01-01; its times lie below
constexpr double kPastLastSerial = 2958466.0;             // 10000-01-01

} // namespace

std::optional<std::string> formatDate(double serial) {
    // Bounding the value first also keeps the conversion to an integer below well defined.
    if (!std::isfinite(serial) || serial <= kFirstSerial - 1.0 || serial >= kPastLastSerial)
        return std::nullopt;
    const double whole = std::trunc(serial);
    std::int64_t day = std::int64_t(whole);
    // The fraction's size is the time of day even for negative serials: -1.25 is day -1 plus 21600
    // seconds, 1899-12-29 06:00:00.
    std::int64_t seconds = std::llround(std::fabs(serial - whole) * 86400.0);
    // Rounding can reach a full day: 1.999999 becomes 86400 seconds, which carries to day 2 at
    // 00:00:00 instead of printing hour 24.
    if (seconds >= 86400) {
        seconds -= 86400;
        day += 1;
    }
    std::int64_t y;
    unsigned m, d;
    civilFromDays(day + kSerialZeroFromUnixEpoch, y, m, d);
    // Catches a serial just under the upper limit whose rounding carried it into the year 10000.
    if (y < 100 || y > 9999)
        return std::nullopt;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", int(y), m, d,
                  int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));
    return std::string(buf);
}

std::optional<LongValueRef> parseLongValueRef(std::span<const std::uint8_t> field) {
    if (field.size() < kLongValueHeader)
        return std::nullopt;
    LongValueRef ref;
    // The length has 24 bits, because the fourth byte holds the storage kind.
    ref.length = field[0] | field[1] << 8 | field[2] << 16;
    ref.pageRow = readU32(field.data() + 4);
    switch (field[3]) {
    case 0x80:
        ref.storage = LongValueRef::Storage::Inline;
        // An inline value follows the header within the field, so a 20-byte field can hold at most
        // 8 bytes. The size check above keeps this subtraction from wrapping.
        if (field.size() - kLongValueHeader < ref.length)
            return std::nullopt;
        break;
    case 0x40:
        // For values stored on other pages the length cannot be checked against this field, so it
        // is passed on as read.
        ref.storage = LongValueRef::Storage::SinglePage;
        break;
    case 0x00:
        ref.storage = LongValueRef::Storage::MultiPage;
        break;
    default:
        return std::nullopt;
    }
    return ref;
}

} // namespace jet
