// The Jet 4 decoding that needs no libmdb: header and password, text, dates, long values.

#include "jetformat.h"
#include "support/jet/jetwriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Takes ints so that character literals and hex values can stand in one list. A value above 255
// would keep only its low eight bits.
std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values)
        out.push_back(std::uint8_t(v));
    return out;
}

// Builds the whole file and keeps its first page, which is all that readHeader needs here.
std::vector<std::uint8_t> page0Of(const JetWriter& w, const std::string& password) {
    std::vector<std::uint8_t> file = w.build(password);
    file.resize(jet::kPageSize);
    return file;
}

} // namespace

// RC4 is its own inverse: the second call with the same key brings the text back. This holds only
// because each call starts again from the key and keeps no state in between.
TEST(JetFormat, Rc4MatchesTheKnownVector) {
    const auto key = bytes({'K', 'e', 'y'});
    auto data = bytes({'P', 'l', 'a', 'i', 'n', 't', 'e', 'x', 't'});
    jet::rc4(key, data);
    EXPECT_EQ(data, bytes({0xBB, 0xF3, 0x16, 0xE8, 0xD9, 0x40, 0xAF, 0x0A, 0xD3}));
    jet::rc4(key, data);
    EXPECT_EQ(data, bytes({'P', 'l', 'a', 'i', 'n', 't', 'e', 'x', 't'}));
}

TEST(JetFormat, HeaderYieldsThePasswordUnderTheCreationDateMask) {
    JetWriter w;
    w.addTable("t", {{"id", JetType::Long}});
    // The fraction .75 has to come back in creationDate, although the password mask uses only the
    // whole days, 40123.
    w.setCreationDate(40123.75);
    const auto page = page0Of(w, "qe7_tardwn4152_a_kx");
    const jet::HeaderInfo h = jet::readHeader(page);
    EXPECT_EQ(h.format, jet::FileFormat::Jet4);
    EXPECT_TRUE(h.complete);
    // No database key was set on the writer, so the header must report zero.
    EXPECT_EQ(h.databaseKey, 0u);
    EXPECT_EQ(h.creationDate, 40123.75);
    EXPECT_EQ(h.password, u"qe7_tardwn4152_a_kx");
    EXPECT_TRUE(jet::passwordAccepts(h, u"qe7_tardwn4152_a_kx"));
    EXPECT_FALSE(jet::passwordAccepts(h, u"QE7_tardwn4152_a_kx")); // case counts
    EXPECT_FALSE(jet::passwordAccepts(h, u"qe7_tardwn4152_a_k"));
    EXPECT_FALSE(jet::passwordAccepts(h, u""));

    // The stored bytes are masked: without the mask the password would read differently.
    auto plain = page;
    jet::rc4(jet::kHeaderKey,
             std::span(plain).subspan(jet::kHeaderCodedStart, jet::kHeaderCodedLength));
    // Only the RC4 layer has been removed at this point. The mask for day 40123 (0x9CBB) starts
    // with the non-zero byte 0xBB, so the first password byte cannot read as q yet.
    EXPECT_NE(plain[jet::kPasswordOffset], std::uint8_t('q'));
}

TEST(JetFormat, HeaderHandlesFullLengthChinesePasswordsAndNoPassword) {
    JetWriter w;
    w.addTable("t", {{"id", JetType::Long}});
    // Ten Chinese and ten Latin characters make 20, the longest password the writer takes, though
    // they fill 40 bytes in UTF-8. The limit therefore counts characters, and the 21 digits below
    // are refused.
    const std::string twenty = "密码密码密码密码密码abcdefghij";
    EXPECT_EQ(jet::readHeader(page0Of(w, twenty)).password, *jet::utf8ToUtf16(twenty));

    const jet::HeaderInfo none = jet::readHeader(page0Of(w, ""));
    EXPECT_TRUE(none.password.empty());
    // A database without a password opens with any password, as the engine does.
    EXPECT_TRUE(jet::passwordAccepts(none, u"anything"));
    EXPECT_THROW(w.build("123456789012345678901"), std::invalid_argument);
}

TEST(JetFormat, HeaderTellsFormats) {
    JetWriter w;
    w.addTable("t", {{"id", JetType::Long}});
    auto page = page0Of(w, "pw");

    auto jet3 = page;
    jet3[jet::kVersionOffset] = 0x00;
    EXPECT_EQ(jet::readHeader(jet3).format, jet::FileFormat::Jet3);
    auto later = page;
    later[jet::kVersionOffset] = 0x02;
    EXPECT_EQ(jet::readHeader(later).format, jet::FileFormat::Newer);
    auto ace = page;
    // Only the signature is replaced and the version byte stays as it was, so the signature alone
    // must lead to Newer.
    std::copy(jet::kAceSignature.begin(), jet::kAceSignature.end(), ace.begin() + 4);
    EXPECT_EQ(jet::readHeader(ace).format, jet::FileFormat::Newer);
    auto other = page;
    // One changed letter inside the signature is enough to make the file foreign.
    other[5] = 'X';
    EXPECT_EQ(jet::readHeader(other).format, jet::FileFormat::NotJet);

    // Empty input has to give an answer without any byte being read.
    EXPECT_EQ(jet::readHeader({}).format, jet::FileFormat::NotJet);
    const std::string text = "PK\x03\x04 this is a zip file, not a database";
    EXPECT_EQ(
        jet::readHeader(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))
            .format,
        jet::FileFormat::NotJet);
    // The first 64 bytes reach far enough to tell the format but not to hold the whole header, so
    // the file is recognised and reported as incomplete.
    const jet::HeaderInfo cut = jet::readHeader(std::span(page).first(0x40));
    EXPECT_EQ(cut.format, jet::FileFormat::Jet4);
    EXPECT_FALSE(cut.complete);
}

// The date is cut towards zero to a signed 32-bit number and stored low byte first. 45292.99 gives
// 45292 = 0xB0EC, hence EC B0 00 00, and -1.5 gives -1, where rounding down would give -2. NaN
// becomes 0, and dates out of range stop at the largest or smallest 32-bit value.
TEST(JetFormat, PasswordMaskIsTheTruncatedDateAndSaturates) {
    using Mask = std::array<std::uint8_t, 4>;
    EXPECT_EQ(jet::passwordMask(45292.99), (Mask{0xEC, 0xB0, 0x00, 0x00}));
    EXPECT_EQ(jet::passwordMask(-1.5), (Mask{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(jet::passwordMask(std::nan("")), (Mask{0, 0, 0, 0}));
    EXPECT_EQ(jet::passwordMask(1e300), (Mask{0xFF, 0xFF, 0xFF, 0x7F}));
    EXPECT_EQ(jet::passwordMask(-1e300), (Mask{0x00, 0x00, 0x00, 0x80}));
}

TEST(JetFormat, DecodesPlainAndCompressedText) {
    // "ab" + U+4E2D + "c", compressed: one byte each for a, b, c; a 0x00 switches modes.
    EXPECT_EQ(jet::decodeText(bytes({0xFF, 0xFE, 'a', 'b', 0x00, 0x2D, 0x4E, 0x00, 'c'})), "ab中c");
    EXPECT_EQ(jet::decodeText(bytes({'a', 0, 0x2D, 0x4E})), "a中");
    EXPECT_EQ(jet::decodeText({}), "");
    EXPECT_EQ(jet::decodeText(bytes({0xFF, 0xFE})), "");
    // A character outside the BMP (U+20000) as a surrogate pair; U+FFFF and a lone surrogate,
    // plain or compressed, are damage.
    EXPECT_EQ(jet::decodeText(bytes({0x40, 0xD8, 0x00, 0xDC})), "\xF0\xA0\x80\x80");
    // The three lone surrogates are a high half followed by a letter, a high half at the end of
    // the text, and a low half that comes before its high half.
    EXPECT_EQ(jet::decodeText(bytes({0x40, 0xD8, 'x', 0})), std::nullopt);
    EXPECT_EQ(jet::decodeText(bytes({'x', 0, 0x40, 0xD8})), std::nullopt);
    EXPECT_EQ(jet::decodeText(bytes({0x00, 0xDC, 0x40, 0xD8})), std::nullopt);
    EXPECT_EQ(jet::decodeText(bytes({'a', 0, 0xFF, 0xFF})), std::nullopt);
    EXPECT_EQ(jet::decodeText(bytes({0xFF, 0xFE, 'a', 0x00, 0xFF, 0xFF})), std::nullopt);
    EXPECT_EQ(jet::decodeText(bytes({0xFF, 0xFE, 'a', 0x00, 0x01, 0xD8})), std::nullopt);
    // Bytes FE FF are the character U+FFFE in plain text. The marker for compressed text is the
    // reverse, FF FE.
    EXPECT_EQ(jet::decodeText(bytes({0xFE, 0xFF})), "\xEF\xBF\xBE"); // U+FFFE is kept
    // Both of these end in the middle of a two-byte character: plain text with an odd length, and
    // compressed text cut off after it switched to two-byte mode.
    EXPECT_EQ(jet::decodeText(bytes({'a', 0, 'b'})), std::nullopt);
    EXPECT_EQ(jet::decodeText(bytes({0xFF, 0xFE, 0x00, 0x2D})), std::nullopt);
}

TEST(JetFormat, Utf8ToUtf16RefusesMalformedInput) {
    // One character each of one, two, three and four UTF-8 bytes; the last becomes a surrogate
    // pair.
    EXPECT_EQ(jet::utf8ToUtf16("aé中\xF0\xA0\x80\x80"), u"aé中\U00020000");
    // In order: a stray continuation byte, an overlong form, a character cut short, an encoded
    // surrogate, a value above U+10FFFF, an overlong three-byte form, and an impossible byte after
    // a good letter.
    for (const char* bad : {"\x80", "\xC0\xAF", "\xE4\xB8", "\xED\xA0\x80", "\xF5\x80\x80\x80",
                            "\xE0\x80\x80", "a\xFF"})
        EXPECT_EQ(jet::utf8ToUtf16(bad), std::nullopt) << bad;
}

// The whole part counts days from 1899-12-30 and the fraction is the time of day, whatever the
// sign. So -1.25 is one day back at 06:00, and -0.5 is noon on the zero date itself. Days 60 and
// 61 are neighbours because 1900 had no 29 February.
TEST(JetFormat, FormatsDatesFromTheStoredDouble) {
    const struct {
        double serial;
        const char* text;
    } cases[] = {
        {0.0, "1899-12-30 00:00:00"},
        {2.0, "1900-01-01 00:00:00"},
        {-1.25, "1899-12-29 06:00:00"}, // before the zero date the time still counts forward
        {-0.5, "1899-12-30 12:00:00"},
        {60.0, "1900-02-28 00:00:00"},
        {61.0, "1900-03-01 00:00:00"},
        {45292.5, "2024-01-01 12:00:00"},
        {0.999999999, "1899-12-31 00:00:00"}, // rounds to the next day
        {-657434.0, "0100-01-01 00:00:00"},
        {-657434.5, "0100-01-01 12:00:00"},
        {2958465.0 + 86399.0 / 86400.0, "9999-12-31 23:59:59"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jet::formatDate(c.serial), c.text) << c.serial;
    // The finite limits are the day before year 100 and the day after 9999-12-31. 2958465.99999999
    // lies inside them but rounds up into year 10000, so the range must also hold after rounding.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -657435.0, 2958466.0,
                       2958465.99999999, 1e300})
        EXPECT_EQ(jet::formatDate(bad), std::nullopt) << bad;
}

// Checks the writer's jetDate against formatDate. Dates before 1899-12-30 matter most: 1899-12-29
// 06:30:15 must be stored as about -1.271, with the time moving the number away from zero.
TEST(JetFormat, WriterDatesReadBackToTheSameCalendarTime) {
    const struct {
        int y, m, d, hh, mm, ss;
    } dates[] = {{1899, 12, 30, 0, 0, 0},    {1899, 12, 29, 6, 30, 15}, {1850, 7, 4, 23, 59, 59},
                 {1900, 1, 1, 0, 0, 0},      {1900, 2, 28, 12, 0, 1},   {2000, 2, 29, 8, 5, 9},
                 {2024, 12, 31, 23, 59, 59}, {100, 1, 1, 0, 0, 1},      {9999, 12, 31, 23, 59, 59}};
    for (const auto& d : dates) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%04d-%02d-%02d %02d:%02d:%02d", d.y, d.m, d.d,
                      d.hh, d.mm, d.ss);
        EXPECT_EQ(jet::formatDate(jetDate(d.y, d.m, d.d, d.hh, d.mm, d.ss).serial),
                  std::string(expected));
    }
}

// A reference starts with 12 bytes: a little-endian length whose top bits name the storage (0x80
// inline, 0x40 single page, none for several pages), then the page and row. Inline data follows
// these bytes.
TEST(JetFormat, ParsesLongValueReferences) {
    using Storage = jet::LongValueRef::Storage;
    const auto inlineRef =
        jet::parseLongValueRef(bytes({3, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 'a', 'b', 'c'}));
    ASSERT_TRUE(inlineRef);
    EXPECT_EQ(inlineRef->storage, Storage::Inline);
    EXPECT_EQ(inlineRef->length, 3u);

    const auto single =
        jet::parseLongValueRef(bytes({0x10, 0x20, 0, 0x40, 0x02, 0x34, 0x12, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(single);
    EXPECT_EQ(single->storage, Storage::SinglePage);
    EXPECT_EQ(single->length, 0x2010u);
    // The row is the low byte and the page stands above it: 02 34 12 is row 2 on page 0x1234.
    EXPECT_EQ(single->pageRow, 0x123402u);

    const auto multi = jet::parseLongValueRef(bytes({0, 0, 1, 0, 0x00, 0x10, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(multi);
    EXPECT_EQ(multi->storage, Storage::MultiPage);
    EXPECT_EQ(multi->length, 0x10000u);

    // Refused in turn: both storage bits set at once, an inline length of 9 with a single byte
    // behind it, and a reference that ends after its length.
    EXPECT_FALSE(jet::parseLongValueRef(bytes({0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0, 0})));
    EXPECT_FALSE(jet::parseLongValueRef(bytes({9, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 'a'})));
    EXPECT_FALSE(jet::parseLongValueRef(bytes({0, 0, 0, 0x80})));
}
