// Damage that loses rows without a sign of it must be refused: pages that a table's page map
// names but that are no data pages of that table, and rows fewer than the table definition
// counts. Names from a damaged file reach no message with their control characters.

#include "jetformat.h"
#include "platform/memberfile/memberfilereader.h"
#include "samplefile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <span>

namespace {

using Bytes = std::vector<std::uint8_t>;
// Page n starts at byte n * kPage of the file image. The helpers below rest on that rule and on
// the image being held whole in one vector.
constexpr std::size_t kPage = jet::kPageSize;

// Returns a pointer into the vector itself, so writes through it change the image, and it is good
// only while the vector keeps its size. There is no range check: pg must be a page the image has.
// The page number is widened to size_t before the multiplication, so the offset is not computed in
// 32 bits.
std::uint8_t* pageAt(Bytes& bytes, std::uint32_t pg) {
    return bytes.data() + std::size_t(pg) * kPage;
}

// The writer places the table definitions in the order the tables were added, after the
// catalogue's on page 2: setting, accounts, contacts, accounts_contacts, contacts_contacts.
enum Table : std::size_t { Catalogue, Setting, Accounts, Contacts, AccountsContacts, Roles };

// Tells definitions by their first byte alone and lists them in ascending page order. That order
// is what lets a Table value index the result. It scans the bytes as they stand now, so a change
// to the first byte of a definition page would shift the indexes of those after it.
std::vector<std::uint32_t> definitionPages(const Bytes& bytes) {
    std::vector<std::uint32_t> pages;
    // Page 0 is the file header and is left out. The integer division drops an incomplete last
    // page, so the index below stays inside the image.
    for (std::uint32_t pg = 1; pg < bytes.size() / kPage; ++pg)
        if (bytes[pg * kPage] == 0x02)
            pages.push_back(pg);
    return pages;
}

// A data page carries the page number of its owner's table definition at offset 4, and that is the
// link followed here. The table's own page map is not consulted, so after damage this can differ
// from what the map names.
std::vector<std::uint32_t> dataPages(const Bytes& bytes, Table table) {
    // at() throws when the image has fewer definitions than the enum expects, rather than reading
    // past the vector.
    const std::uint32_t owner = definitionPages(bytes).at(table);
    std::vector<std::uint32_t> pages;
    for (std::uint32_t pg = 1; pg < bytes.size() / kPage; ++pg)
        if (bytes[pg * kPage] == 0x01 && jet::readU32(&bytes[pg * kPage + 4]) == owner)
            pages.push_back(pg);
    return pages;
}

// Exchanges the contents while the page numbers stay, so whatever points to a by number now finds
// what was on b. The two pages must differ, because the ranges given to swap_ranges may not
// overlap.
void swapPages(Bytes& bytes, std::uint32_t a, std::uint32_t b) {
    std::swap_ranges(pageAt(bytes, a), pageAt(bytes, a) + kPage, pageAt(bytes, b));
}

// Writes the low byte first, as Jet stores its numbers: 0x12345678 becomes 78 56 34 12. It is the
// counterpart of jet::readU32.
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

struct DamageCase {
    const char* name;
    // Changes the image in place and returns nothing, so an ASSERT inside it leaves just the
    // lambda and the case still goes on to be read.
    std::function<void(Bytes&)> damage;
    const char* detail; // a piece of the reader's words: which table, what is wrong
};

class MemberFileDamage : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on without a folder
    // to write its files in.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // The counter gives each call a file of its own, so cases that read one image after another in
    // the same test don't overwrite each other's files.
    MemberFileSnapshot read(const Bytes& bytes) {
        const QString path = m_dir.filePath(QStringLiteral("member%1.vnr3").arg(++m_files));
        // The stream is a temporary and is closed at the end of this statement. The bytes are
        // therefore on disk before the reader opens the path.
        std::ofstream(path.toStdString(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return m_reader.read(path, QString::fromStdString(kMemberPassword), m_tables);
    }

    // The file `w` writes, saved as `name` and read back with the member-file password.
    MemberFileSnapshot readWritten(const JetWriter& w, const QString& name,
                                   const QStringList& tables = {QStringLiteral("setting")}) {
        const std::string file = m_dir.filePath(name).toStdString();
        w.save(file, kMemberPassword);
        return m_reader.read(QString::fromStdString(file), QString::fromStdString(kMemberPassword),
                             tables);
    }

    // Each case's damage, done to its own copy of `original`, makes the file "damaged" with the
    // case's words in the detail.
    void expectDamaged(const Bytes& original, std::span<const DamageCase> cases) {
        // The ASSERT_FALSE below leaves this helper, so the first case that still reads as valid
        // ends the loop and later cases don't run. A wrong kind, message or detail is recorded and
        // the loop goes on.
        for (const DamageCase& c : cases) {
            // Adds the case's name to each failure reported inside the loop, which would otherwise
            // show the same lines for all cases.
            SCOPED_TRACE(c.name);
            // A fresh copy keeps the damages from adding up: each case differs from the sound file
            // by its own change alone.
            Bytes bytes = original;
            c.damage(bytes);
            const MemberFileSnapshot s = read(bytes);
            ASSERT_FALSE(s.isValid());
            EXPECT_EQ(s.error().kind, MemberFileErrorKind::Damaged);
            // The message is in the user's language and says that the file is damaged; the detail
            // checked next names the table and the fault in English.
            EXPECT_TRUE(s.error().message.contains(QStringLiteral("已损坏")))
                << s.error().message.toStdString();
            EXPECT_TRUE(s.error().detail.contains(QLatin1String(c.detail)))
                << s.error().detail.toStdString();
        }
    }

    QTemporaryDir m_dir;
    int m_files = 0;
    MemberFileReader m_reader{QStringLiteral(VARNEL_OUT_DIR "/varnel-vnr3-reader")};
    // A leading '?' marks a table that may be missing. The sample has no documents table, and
    // without the mark each read here would end as MissingTable instead of reaching the checks
    // under test.
    QStringList m_tables{QStringLiteral("setting"),           QStringLiteral("accounts"),
                         QStringLiteral("contacts"),          QStringLiteral("accounts_contacts"),
                         QStringLiteral("contacts_contacts"), QStringLiteral("?documents")};
};

} // namespace

// The baseline for the cases below: the same image, unharmed, must pass the checks. It also fixes
// that a deleted row is not counted and a moved row is counted once, 120 - 1 = 119.
TEST_F(MemberFileDamage, TheWritersFileWithDeletedAndMovedRowsReadsWhole) {
    const MemberFileSnapshot s = read(sampleMemberFile());
    ASSERT_TRUE(s.isValid()) << s.error().detail.toStdString();
    EXPECT_EQ(s.rowCount(QStringLiteral("setting")), 3);
    EXPECT_EQ(s.rowCount(QStringLiteral("accounts")), 119); // one of 120 deleted, one moved
    EXPECT_EQ(s.rowCount(QStringLiteral("contacts")), 40);
    EXPECT_EQ(s.rowCount(QStringLiteral("accounts_contacts")), 40);
    EXPECT_EQ(s.rowCount(QStringLiteral("contacts_contacts")), 2);
}

TEST_F(MemberFileDamage, EveryFamilyOfLostPagesIsReportedDamaged) {
    const Bytes original = sampleMemberFile();
    // The cases below index the accounts' pages up to [2] without a check, and the zeroed page
    // must be one of several, so that a read that lost it would still return accounts.
    ASSERT_GE(dataPages(original, Accounts).size(), 3u) << "the sample spreads accounts over pages";
    const DamageCase cases[] = {
        {"zeroed data page of accounts",
         [](Bytes& b) { std::fill_n(pageAt(b, dataPages(b, Accounts).back()), kPage, 0); },
         "table accounts names page"},
        {"zeroed data page of the account-contact links",
         [](Bytes& b) { std::fill_n(pageAt(b, dataPages(b, AccountsContacts)[0]), kPage, 0); },
         "table accounts_contacts names page"},
        {"zeroed data page of the catalogue",
         [](Bytes& b) { std::fill_n(pageAt(b, dataPages(b, Catalogue)[0]), kPage, 0); },
         "table MSysObjects names page"},
        {"data pages of accounts and contacts swapped",
         [](Bytes& b) { swapPages(b, dataPages(b, Accounts)[0], dataPages(b, Contacts)[0]); },
         "which belongs to another table"},
        {"data pages of the two link tables swapped",
         [](Bytes& b) { swapPages(b, dataPages(b, AccountsContacts)[0], dataPages(b, Roles)[0]); },
         "which belongs to another table"},
        {"table definitions of accounts and contacts swapped",
         [](Bytes& b) {
             // The page numbers are taken before the swap. Afterwards the page that the catalogue
             // gives for accounts holds the definition of contacts, whose map leads to data pages
             // that still name the old page of contacts as their owner. That mismatch is what
             // gives the swap away.
             const auto defs = definitionPages(b);
             swapPages(b, defs[Accounts], defs[Contacts]);
         },
         "which belongs to another table"},
        {"table definitions of setting and the links swapped",
         [](Bytes& b) {
             // The same exchange between two tables of different columns, so the owner check has
             // to catch it before the rows are taken for those of the wrong table.
             const auto defs = definitionPages(b);
             swapPages(b, defs[Setting], defs[AccountsContacts]);
         },
         "which belongs to another table"},
        {"a data page of accounts claimed by contacts",
         [](Bytes& b) {
             // Rewrites the owner number and leaves the rows alone. The map of accounts still
             // names the page, but the page now says it belongs to contacts. Both lookups finish
             // before put32 writes, so they see the undamaged image.
             put32(pageAt(b, dataPages(b, Accounts)[2]) + 4, definitionPages(b)[Contacts]);
         },
         "table accounts names page"},
        {"a data page of accounts overwritten by a long-value page",
         [](Bytes& b) {
             // Zero serves as "not found", which works because the search starts at page 1.
             std::uint32_t lval = 0;
             // A long-value page has the letters LVAL at offset 4, where a table's data page has
             // its owner's number. The loop ends at the first such page.
             for (std::uint32_t pg = 1; pg < b.size() / kPage && !lval; ++pg)
                 if (std::equal(pageAt(b, pg) + 4, pageAt(b, pg) + 8, "LVAL"))
                     lval = pg;
             // Without this, a failed search would copy the file header over the data page and the
             // case would test something else.
             ASSERT_NE(lval, 0u);
             // The reader passes over long-value pages in a map, so nothing is wrong with the page
             // as such. The loss shows just in the sum: the definition counts more rows than the
             // remaining pages hold, hence the different words expected here.
             std::copy_n(pageAt(b, lval), kPage, pageAt(b, dataPages(b, Accounts)[0]));
         },
         "table accounts holds"},
        {"row count of accounts one more than its rows",
         [](Bytes& b) {
             // The row count is the 32-bit number at offset 16 of the definition. The writer put
             // 119 there, without the deleted row, so adding one gives the 120 expected below.
             std::uint8_t* def = pageAt(b, definitionPages(b)[Accounts]);
             put32(def + 16, jet::readU32(def + 16) + 1);
         },
         "table accounts holds 119 rows where its definition counts 120"},
        {"row count of the links one fewer than its rows",
         [](Bytes& b) {
             // The opposite direction: 40 rows against a count of 39. A surplus is refused like a
             // shortage, since the two numbers must be equal.
             std::uint8_t* def = pageAt(b, definitionPages(b)[AccountsContacts]);
             put32(def + 16, jet::readU32(def + 16) - 1);
         },
         "table accounts_contacts holds 40 rows where its definition counts 39"},
    };
    expectDamaged(original, cases);
}

// The 25-byte entry of a column in a table definition the writer made (no indexes, so the
// entries start at 63; the names follow them).
std::uint8_t* columnEntry(Bytes& bytes, Table table, const std::string& name) {
    std::uint8_t* def = pageAt(bytes, definitionPages(bytes).at(table));
    // The number of columns sets where the names begin. The seven columns of accounts put them at
    // 63 + 25 * 7 = 238.
    const int columns = jet::readU16(def + 45);
    const std::uint8_t* names = def + 63 + 25 * columns;
    for (int i = 0; i < columns; ++i) {
        // Each name is preceded by its length in bytes, not characters, and is stored as UTF-16.
        const int length = jet::readU16(names);
        std::string ascii;
        // Keeps the low byte of each two-byte unit, which is enough for ASCII names. A name with
        // other characters would not be found by its UTF-8 spelling.
        for (int k = 0; k < length; k += 2)
            ascii += char(names[2 + k]);
        if (ascii == name)
            return def + 63 + 25 * i;
        // Steps over the length field and the name. For acc_tag that is 2 + 14 = 16 bytes.
        names += 2 + length;
    }
    // Records the failure but still hands back a pointer inside the image, so the caller's write
    // that follows has somewhere to land.
    ADD_FAILURE() << "no column " << name;
    return def;
}

// A definition that contradicts itself or its rows would have libmdb read another column's
// bytes, bytes outside the row, or a Null where the row holds a value: the file is damaged.
// The accounts of the sample: acc_id, acc_name, acc_description (memo), acc_create_date,
// acc_private, acc_sale, acc_tag; three variable slots.
TEST_F(MemberFileDamage, TableDefinitionsThatContradictThemselvesOrTheirRows) {
    const Bytes original = sampleMemberFile();
    // Makes a damage that overwrites bytes of one accounts column's entry, starting at offset
    // `at`. The cases use 0 for the type, 5 for the column number, 7 for the variable slot, 15 for
    // the flags, 21 for the offset in the fixed area and 23 for the size. Numbers are given low
    // byte first, so {200, 0} is 200.
    const auto column = [](const char* name, std::size_t at, std::vector<std::uint8_t> values) {
        // Captures by copy, because the returned function runs long after the arguments of this
        // call are gone.
        return [=](Bytes& b) {
            std::copy(values.begin(), values.end(), columnEntry(b, Accounts, name) + at);
        };
    };
    // Each case breaks one rule that the rest of the definition still keeps. With seven columns
    // the number 40 is out of range while 1 is in range but taken; with three slots 65535 is out
    // of range while 0 is taken. Lowering the slot count at offset 43 to 2 leaves the column in
    // slot 2 outside the range.
    const DamageCase cases[] = {
        {"four bytes of 0xFF over a text column's slot",
         column("acc_tag", 7, {0xFF, 0xFF, 0xFF, 0xFF}), "has variable slot 65535"},
        {"a fixed column moved past the end of its rows", column("acc_sale", 21, {200, 0}),
         "column acc_sale of table accounts lies outside the fixed area of a row"},
        {"a fixed column moved onto another", column("acc_create_date", 21, {2, 0}),
         "overlaps another column"},
        {"a column number repeated", column("acc_tag", 5, {1, 0}), "repeats column number 1"},
        {"a column number beyond the table's", column("acc_tag", 5, {40, 0}),
         "has number 40 where the table has 7"},
        {"a variable slot repeated", column("acc_tag", 7, {0, 0}), "repeats variable slot 0"},
        {"a type that is not Jet's", column("acc_private", 0, {0x0D}), "which is not Jet's"},
        {"a memo stored as fixed", column("acc_description", 15, {0x03}),
         "stored as fixed, which its type never is"},
        {"a date stored as variable", column("acc_create_date", 15, {0x02}),
         "stored as variable, which its type never is"},
        {"a whole number of another size", column("acc_id", 23, {2, 0}), "has size 2"},
        {"a text column's slot that no row holds",
         [](Bytes& b) {
             // Raising the slot count from 3 to 4 first makes slot 3 legal as far as the
             // definition goes. The rows were written with slots 0 to 2, so the contradiction
             // shows up just when a row is compared with the definition.
             pageAt(b, definitionPages(b)[Accounts])[43] = 4;
             columnEntry(b, Accounts, "acc_tag")[7] = 3;
         },
         "column acc_tag of table accounts has no place in a row that holds it"},
        {"fewer variable slots than the table's columns take",
         [](Bytes& b) { pageAt(b, definitionPages(b)[Accounts])[43] = 2; },
         "has variable slot 2 where the table has 2"},
        {"the catalogue's columns contradicting themselves",
         [](Bytes& b) { pageAt(b, definitionPages(b)[Catalogue])[41] = 1; },
         "of table MSysObjects has number"},
    };
    expectDamaged(original, cases);
}

// The checks refuse no sound definition: every column kind the writer makes, in a table with
// both kinds of column, with fixed columns only and with variable ones only.
TEST_F(MemberFileDamage, EveryColumnKindOfTheWriterIsSound) {
    JetWriter w;
    auto& all = w.addTable("setting", {{"yes", JetType::Bool},
                                       {"byt", JetType::Byte},
                                       {"int", JetType::Integer},
                                       {"lng", JetType::Long},
                                       {"cur", JetType::Currency},
                                       {"sgl", JetType::Single},
                                       {"dbl", JetType::Double},
                                       {"dt", JetType::DateTime},
                                       {"txt", JetType::Text, 20},
                                       {"ctxt", JetType::Text, 20, true},
                                       {"memo", JetType::Memo},
                                       {"ole", JetType::Ole},
                                       {"no", JetType::Bool}});
    all.addRow({true, 1, 2, 3, JetCurrency{4}, 5.0, 6.0, jetDate(2024, 1, 2), "文本", "text",
                "备注", nullptr, false});
    // A row of Nulls has no bytes for its columns. The check for a value without a place in its
    // row must not take that for damage.
    all.addRow({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr, nullptr, nullptr, nullptr});
    // Two whole numbers side by side would show a wrong offset, and 70000 needs more than 16 bits,
    // so a value read too short would not pass either.
    w.addTable("fixed", {{"a", JetType::Long}, {"b", JetType::Long}, {"c", JetType::Bool}})
        .addRow({1, 70000, true});
    w.addTable("variable", {{"a", JetType::Text, 10}, {"b", JetType::Memo}}).addRow({"x", "y"});
    const MemberFileSnapshot s = readWritten(
        w, QStringLiteral("kinds.vnr3"),
        {QStringLiteral("setting"), QStringLiteral("fixed"), QStringLiteral("variable")});
    ASSERT_TRUE(s.isValid()) << s.error().detail.toStdString();
    EXPECT_EQ(s.rowCount(QStringLiteral("setting")), 2);
    // Reads the values back from the copy, as a row count alone would not notice swapped or
    // shifted columns.
    EXPECT_EQ(sqliteRows(s.databasePath(), QStringLiteral("SELECT a, b, c FROM fixed")),
              (std::vector<std::vector<QVariant>>{{qint64(1), qint64(70000), qint64(1)}}));
}

TEST_F(MemberFileDamage, TextThatDoesNotDecodeIsDamage) {
    JetWriter w;
    auto& t = w.addTable("setting", {{"set_id", JetType::Long}, {"set_value", JetType::Text, 50}});
    // A sound row comes first: one bad value is enough to refuse the file, whatever else was
    // readable.
    t.addRow({1, "sound"});
    t.addRow({2, "no \xEF\xBF\xBF character"}); // U+FFFF
    const MemberFileSnapshot s = readWritten(w, QStringLiteral("ffff.vnr3"));
    ASSERT_FALSE(s.isValid());
    EXPECT_EQ(s.error().kind, MemberFileErrorKind::Damaged);
    EXPECT_TRUE(s.error().detail.contains(QStringLiteral("a value of column set_value is no text")))
        << s.error().detail.toStdString();
}

// Pages that hold no rows of any table may sit in a page map without loss; a genuine file's
// map is not trusted to hold data pages alone.
TEST_F(MemberFileDamage, ALongValuePageInAPageMapIsPassedOver) {
    Bytes bytes = sampleMemberFile();
    std::uint32_t lval = 0;
    for (std::uint32_t pg = 1; pg < bytes.size() / kPage && !lval; ++pg)
        if (std::equal(pageAt(bytes, pg) + 4, pageAt(bytes, pg) + 8, "LVAL"))
            lval = pg;
    ASSERT_NE(lval, 0u);
    // The accounts' usage map: a row on a map page, named page << 8 | row at offset 55.
    const std::uint32_t map = jet::readU32(pageAt(bytes, definitionPages(bytes)[Accounts]) + 55);
    // The upper bits of the pointer are the page and the low byte is the row. A pointer of 0x0301
    // would mean row 1 on page 3.
    std::uint8_t* mapPage = pageAt(bytes, map >> 8);
    // The row offsets form a table of two-byte numbers from 0x0E, so row 1 has its entry at 0x10.
    // The mask drops the top three bits, which are flags and not part of the offset.
    const std::uint16_t start = jet::readU16(mapPage + 0x0E + 2 * (map & 0xFF)) & 0x1FFF;
    std::uint8_t* row = mapPage + start;
    // The bit arithmetic below holds for type 0 alone: the first page number at byte 1, then one
    // bit for each page from byte 5.
    ASSERT_EQ(row[0], 0) << "a type 0 map";
    const std::uint32_t first = jet::readU32(row + 1);
    // The difference is unsigned and would wrap to a huge index if the page came before the first
    // one mapped.
    ASSERT_GT(lval, first);
    // With first = 0 and lval = 21 this sets bit 5 of byte 7. The OR leaves the pages already
    // named in the map.
    row[5 + (lval - first) / 8] |= std::uint8_t(1 << ((lval - first) % 8));

    const MemberFileSnapshot s = read(bytes);
    ASSERT_TRUE(s.isValid()) << s.error().detail.toStdString();
    // The count is that of the untouched sample, so the extra page added no rows and hid none.
    EXPECT_EQ(s.rowCount(QStringLiteral("accounts")), 119);
}

TEST_F(MemberFileDamage, ControlCharactersOfNamesReachNeitherTheCopyNorAMessage) {
    {
        JetWriter w;
        // The names hold a form feed, an escape and a delete character. The hex escape \x1B ends
        // before "value" because v is no hex digit.
        auto& t = w.addTable("setting", {{"set_id", JetType::Long},
                                         {"set\fkey", JetType::Text, 50},
                                         {"set\x1Bvalue\x7F", JetType::Text, 50}});
        t.addRow({1, "personal", "tab\tand\r\nline end"});
        const MemberFileSnapshot s = readWritten(w, QStringLiteral("names.vnr3"));
        ASSERT_TRUE(s.isValid()) << s.error().detail.toStdString();
        // Asks SQLite for the names as the copy has them, in column order, so index 1 and 2 are
        // the two changed ones.
        const auto columns =
            sqliteRows(s.databasePath(), QStringLiteral("SELECT name FROM pragma_table_info("
                                                        "'setting') ORDER BY cid"));
        ASSERT_EQ(columns.size(), 3u);
        EXPECT_EQ(columns[1][0].toString(), QStringLiteral("set\uFFFDkey"));
        EXPECT_EQ(columns[2][0].toString(), QStringLiteral("set\uFFFDvalue\uFFFD"));
        // Values are the member's own text and keep their tabs and line ends.
        const auto values = sqliteRows(s.databasePath(), QStringLiteral("SELECT * FROM setting"));
        ASSERT_EQ(values.size(), 1u);
        EXPECT_EQ(values[0][2].toString(), QStringLiteral("tab\tand\r\nline end"));
    }
    {
        // Two names alike but for their control characters: the error quotes the name.
        JetWriter w;
        // Form feed and vertical tab both turn into U+FFFD, so two different names become one and
        // a table can't hold both.
        w.addTable("setting", {{"a\fb", JetType::Long}, {"a\vb", JetType::Long}});
        const MemberFileSnapshot s = readWritten(w, QStringLiteral("twice.vnr3"));
        ASSERT_FALSE(s.isValid());
        EXPECT_EQ(s.error().kind, MemberFileErrorKind::Damaged);
        EXPECT_TRUE(s.error().detail.contains(QStringLiteral("a\uFFFDb")))
            << s.error().detail.toStdString();
        // Both texts are checked character by character. Other_Control is Unicode's class for the
        // characters below U+0020 and from U+007F to U+009F.
        for (const QString& text : {s.error().message, s.error().detail})
            for (QChar c : text)
                EXPECT_NE(c.category(), QChar::Other_Control) << text.toStdString();
    }
}

TEST(PrintableText, EveryControlCharacterIsReplaced) {
    // Some literals are split because a hex escape takes in all hex digits that follow: \xBD
    // directly before "feed" would run on into the word. The string with a NUL needs its length of
    // 5 spelled out, or it would end after three characters.
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain 中文 text", "plain 中文 text"},
        {"form\ffeed", "form\xEF\xBF\xBD"
                       "feed"},
        {std::string("nul\0x", 5), "nul\xEF\xBF\xBDx"},
        {"tab\tcr\rlf\n", "tab\xEF\xBF\xBD"
                          "cr\xEF\xBF\xBDlf\xEF\xBF\xBD"},
        {"del\x7F", "del\xEF\xBF\xBD"},
        {"c1 \xC2\x85 \xC2\x9F", "c1 \xEF\xBF\xBD \xEF\xBF\xBD"},
        {"no utf-8 \xFF\xC3", "no utf-8 \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xF0\x9F\x98\x80 kept", "\xF0\x9F\x98\x80 kept"},
    };
    // The replacement goes by character, not by byte: the two bytes C2 85 give one U+FFFD, and the
    // emoji stays although its bytes 9F and 80 look like control codes on their own. Bytes that
    // are no UTF-8 get one U+FFFD each.
    for (const auto& c : cases)
        EXPECT_EQ(jet::printable(c.in), c.out) << c.in;
    EXPECT_EQ(printableText(QStringLiteral("a\fb\u0085c\td")),
              QStringLiteral("a\uFFFDb\uFFFDc\uFFFDd"));
}
