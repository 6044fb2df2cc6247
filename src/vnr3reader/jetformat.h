#pragma once

// Jet 4 structures that can be decoded without libmdb: the database header with its password,
// text, dates and long-value references. Kept free of libmdb (and of Qt) so that it is unit
// tested and fuzzed on its own, and shared with the test writer that makes Jet 4 files.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace jet {

inline constexpr std::size_t kPageSize = 4096;

// Page 0 bytes 0x18..0x97 are RC4-coded with a fixed key; inside that region sit the code page,
// the database key, the password and the creation date.
inline constexpr std::size_t kHeaderCodedStart = 0x18;
inline constexpr std::size_t kHeaderCodedLength = 128;
inline constexpr std::array<std::uint8_t, 4> kHeaderKey{0xC7, 0xDA, 0x39, 0x6B};
inline constexpr std::size_t kVersionOffset = 0x14;
inline constexpr std::size_t kCodePageOffset = 0x3C;
inline constexpr std::size_t kDatabaseKeyOffset = 0x3E;
inline constexpr std::size_t kPasswordOffset = 0x42;
inline constexpr std::size_t kPasswordBytes = 40; // 20 UCS-2 characters
inline constexpr std::size_t kSortOrderOffset = 0x6E;
inline constexpr std::size_t kCreationDateOffset = 0x72;
inline constexpr std::string_view kJetSignature{"Standard Jet DB\0", 16};
inline constexpr std::string_view kAceSignature{"Standard ACE DB\0", 16};

// RC4 in place; coding and decoding are the same operation.
void rc4(std::span<const std::uint8_t> key, std::span<std::uint8_t> data);

enum class FileFormat {
    NotJet, // no Jet signature at all
    Jet3,
    Jet4,
    Newer, // a later engine's format (ACE)
};

struct HeaderInfo {
    FileFormat format = FileFormat::NotJet;
    bool complete = false; // the whole coded region was present
    std::uint16_t codePage = 0;
    std::uint32_t databaseKey = 0; // 0: pages are stored uncoded
    double creationDate = 0;
    std::u16string password; // empty: the database has no password
};

// Reads page 0 (the caller passes what the file has, at most one page). Only Jet 4 headers are
// decoded further than their format.
HeaderInfo readHeader(std::span<const std::uint8_t> page0);

// The 4-byte mask over the stored password: the creation date truncated to a 32-bit integer,
// little-endian. Out-of-range dates saturate so that no input is undefined behaviour.
std::array<std::uint8_t, 4> passwordMask(double creationDate);

// Whether a database may be opened with the given password. As with the Jet engine, a database
// without a password opens whatever password is given; otherwise the match is exact.
bool passwordAccepts(const HeaderInfo& header, std::u16string_view given);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);
// UTF-8 to UTF-16; nullopt for malformed input.
std::optional<std::u16string> utf8ToUtf16(std::string_view text);

// A name or message text taken from a file, fit to be shown: every control character (C0, DEL
// and C1) becomes U+FFFD, and so does every byte that is not UTF-8.
std::string printable(std::string_view utf8);

// A stored Jet 4 text (plain UCS-2LE, or the compressed form that starts with FF FE) as UTF-8;
// nullopt when the bytes cannot be a text, or hold U+FFFF or a lone surrogate (damage).
std::optional<std::string> decodeText(std::span<const std::uint8_t> bytes);

// A stored date/time (days since 1899-12-30, the fraction the time of day, which counts forward
// also for negative days) as "YYYY-MM-DD HH:MM:SS", rounded to whole seconds; nullopt outside
// the years 100 to 9999 and for NaN or infinities.
std::optional<std::string> formatDate(double serial);

// The 12-byte reference at the start of a memo or OLE field.
struct LongValueRef {
    enum class Storage { Inline, SinglePage, MultiPage };
    Storage storage = Storage::Inline;
    std::uint32_t length = 0;  // bytes of the complete value
    std::uint32_t pageRow = 0; // page << 8 | row of the first (or only) piece
};
inline constexpr std::size_t kLongValueHeader = 12;
std::optional<LongValueRef> parseLongValueRef(std::span<const std::uint8_t> field);

// Little-endian reads from a buffer the caller has bounds-checked.
inline std::uint16_t readU16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}
inline std::uint32_t readU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint64_t readU64(const std::uint8_t* p);
double readDouble(const std::uint8_t* p);

} // namespace jet
