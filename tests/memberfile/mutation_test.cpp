// Damaged member files: a few hundred mutated copies of a sample file go through the reader
// program; every one must end in a whole result or a clear error, within its time limit.

#include "platform/memberfile/memberfilereader.h"
#include "samplefile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <utility>

namespace {

constexpr std::size_t kPage = 4096;

enum class Mutation {
    FlipAnywhere,
    FlipInPage,
    Truncate,
    ZeroPage,
    RandomPage,
    CopyPage,
    HeaderField,
    RowTable
};
// Has to match the enumerators above, since the test casts i % kMutations to a Mutation: one past
// this count would not be tried. The 256 copies give each kind 32 turns.
constexpr int kMutations = 8;

// Damages the buffer in place. It needs at least two whole pages, because pick takes a remainder
// by pages - 1. Page 0 is left out of the page-wise kinds; only FlipAnywhere and Truncate can
// touch it.
void mutate(std::vector<std::uint8_t>& bytes, Mutation how, std::mt19937& rng) {
    auto pick = [&](std::size_t below) { return std::size_t(rng() % below); };
    const std::size_t pages = bytes.size() / kPage;
    // Drawn even for the kinds that do not use it, so one draw more or less here changes all later
    // copies made from the same seed.
    const std::size_t page = 1 + pick(pages - 1); // any page but the header
    std::uint8_t* p = bytes.data() + page * kPage;
    switch (how) {
    case Mutation::FlipAnywhere:
        // The mask is 1 to 255, never 0, so each turn changes its byte: 0x41 with mask 0x01
        // becomes 0x40.
        for (std::size_t n = 1 + pick(8); n > 0; --n)
            bytes[pick(bytes.size())] ^= std::uint8_t(1 + pick(255));
        break;
    case Mutation::FlipInPage:
        for (std::size_t n = 1 + pick(16); n > 0; --n)
            p[pick(kPage)] ^= std::uint8_t(1 + pick(255));
        break;
    case Mutation::Truncate:
        // The new length is 0 to one less than the old, so the file may be empty or break off
        // inside a page.
        bytes.resize(pick(bytes.size()));
        break;
    case Mutation::ZeroPage:
        std::fill(p, p + kPage, 0);
        break;
    case Mutation::RandomPage:
        std::generate(p, p + kPage, [&] { return std::uint8_t(rng()); });
        break;
    case Mutation::CopyPage:
        std::copy_n(bytes.data() + (1 + pick(pages - 1)) * kPage, kPage, p);
        break;
    case Mutation::HeaderField: {
        // Counts, offsets and page pointers of table definitions and data pages.
        const std::size_t at = pick(64);
        const std::uint32_t value = pick(4) == 0 ? 0xFFFFFFFFu : std::uint32_t(rng());
        // The bound is drawn again on each turn: the first byte is always written, a second
        // follows three times in four, and a fifth cannot. The low byte goes first, so 0x11223344
        // starts with 0x44.
        for (std::size_t k = 0; k < 1 + pick(4) && at + k < kPage; ++k)
            p[at + k] = std::uint8_t(value >> (8 * k));
        break;
    }
    case Mutation::RowTable:
        // The row offsets of a data page, with their deleted and moved flags.
        p[0x0E + pick(64)] ^= std::uint8_t(1 << pick(8));
        break;
    }
}

} // namespace

TEST(MemberFileMutation, EveryDamagedCopyEndsInAResultOrAClearError) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<std::uint8_t> original = sampleMemberFile();
    const QString path = dir.filePath(QStringLiteral("mutated.vnr3"));
    const QString password = QString::fromStdString(kMemberPassword);
    // The sample holds contacts_contacts but no documents table, so the names with a question mark
    // cover one table that is there and one that is not.
    const QStringList tables = {QStringLiteral("setting"),
                                QStringLiteral("accounts"),
                                QStringLiteral("contacts"),
                                QStringLiteral("accounts_contacts"),
                                QStringLiteral("?contacts_contacts"),
                                QStringLiteral("?documents")};
    MemberFileReader reader(QStringLiteral(VARNEL_OUT_DIR "/varnel-vnr3-reader"));
    reader.setTimeLimit(std::chrono::seconds(3));

    std::mt19937 rng(20240601); // fixed: the same copies every run
    std::map<std::string, int> outcomes;
    constexpr int kCopies = 256;
    for (int i = 0; i < kCopies; ++i) {
        std::vector<std::uint8_t> bytes = original;
        const auto how = Mutation(i % kMutations);
        mutate(bytes, how, rng);
        // The temporary stream closes at the end of this statement, so the copy is written out
        // before the reader starts; trunc leaves no tail of a longer earlier copy.
        std::ofstream(path.toStdString(), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

        const MemberFileSnapshot s = reader.read(path, password, tables);
        const std::string where =
            "copy " + std::to_string(i) + " (mutation " + std::to_string(int(how)) + ")";
        if (s.isValid()) {
            // The result is a readable database holding every table asked for.
            const auto counts = sqliteRows(
                s.databasePath(),
                QStringLiteral("SELECT (SELECT count(*) FROM setting), (SELECT count(*) FROM "
                               "accounts), (SELECT count(*) FROM contacts), (SELECT count(*) "
                               "FROM accounts_contacts)"));
            // sqliteRows returns no rows when the database cannot be opened or a table is missing,
            // so the test must stop here before counts[0] is used.
            ASSERT_EQ(counts.size(), 1u) << where;
            // No silent loss: a copy read at all holds every row of the original.
            int column = 0;
            // Keeps the order of the subqueries above, because column moves along with it.
            // Accounts has 119 rows: the sample adds 120 and places number 30 as deleted.
            for (const auto& [table, rows] : {std::pair{"setting", 3},
                                              {"accounts", 119},
                                              {"contacts", 40},
                                              {"accounts_contacts", 40}}) {
                EXPECT_EQ(counts[0][column].toLongLong(), s.rowCount(QString::fromLatin1(table)))
                    << where << " " << table;
                EXPECT_EQ(counts[0][column++].toLongLong(), rows) << where << " " << table;
            }
            ++outcomes["read"];
            continue;
        }
        const MemberFileError& e = s.error();
        EXPECT_FALSE(e.message.isEmpty()) << where;
        EXPECT_NE(e.kind, MemberFileErrorKind::ReaderUnavailable)
            << where << ": " << e.detail.toStdString();
        EXPECT_NE(e.kind, MemberFileErrorKind::CannotOpen) << where;
        EXPECT_NE(e.kind, MemberFileErrorKind::None) << where;
        std::string outcome = "error kind " + std::to_string(int(e.kind));
        // These words in the message only sort the tally; a hang or a dead reader that is reported
        // as an error does not fail the test.
        if (e.message.contains(QStringLiteral("超过")))
            outcome += " (hang)";
        else if (e.message.contains(QStringLiteral("异常终止")))
            outcome += " (reader died: " + e.detail.toStdString() + ")";
        ++outcomes[outcome];
    }
    for (const auto& [outcome, count] : outcomes)
        std::cout << "  " << outcome << ": " << count << '\n';
}
