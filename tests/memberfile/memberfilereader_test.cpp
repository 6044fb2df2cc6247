// The member-file reader program run through its client: exact values of every column kind,
// and a clear error for every way a file or the reader can fail.

#include "platform/memberfile/memberfilereader.h"
#include "samplefile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <fstream>

namespace {

using Kind = MemberFileErrorKind;
using Rows = std::vector<std::vector<QVariant>>;

class MemberFileReaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // The counter is shared with script(), so files and scripts of one test get different numbers
    // and earlier ones stay in place until the fixture's folder goes.
    QString save(const std::vector<std::uint8_t>& bytes) {
        const QString path = m_dir.filePath(QStringLiteral("member%1.vnr3").arg(++m_files));
        std::ofstream(path.toStdString(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    // Builds the whole file in memory first, so what a test adds to the writer or sets on it must
    // come before this call.
    QString save(const JetWriter& w, const std::string& password = kMemberPassword) {
        return save(w.build(password));
    }
    // A stand-in for the reader program.
    QString script(const char* body) {
        const QString path = m_dir.filePath(QStringLiteral("reader%1.sh").arg(++m_files));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The body becomes a shell script that answers in the reader's place, so a test can choose
        // its output and exit code freely.
        f.write(QByteArray("#!/bin/sh\n") + body + '\n');
        // Closed before use, because Linux refuses to run a file that is still open for writing,
        // and the text has to be on disk by then.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QTemporaryDir m_dir;
    int m_files = 0;
    MemberFileReader m_reader{QStringLiteral(VARNEL_OUT_DIR "/varnel-vnr3-reader")};
};

const QString kPassword = QString::fromStdString(kMemberPassword);

// The values the "kinds" table holds, row by row, and what each must read back as.
struct KindsRow {
    std::vector<JetValue> written;
    RowPlacement placement = RowPlacement::Normal;
};

std::string fortyKilobyteMemo() {
    std::string memo;
    // Counts UTF-8 bytes and adds whole lines, so the text ends just past 40960 bytes and not
    // inside a character. The running number makes each line different, so a piece lost, repeated
    // or out of order would change the text.
    for (int i = 0; memo.size() < 40 * 1024; ++i)
        memo += "第" + std::to_string(i) + "次拜访：讨论了合同条款与交货期。Visit notes.\r\n";
    return memo;
}

} // namespace

TEST_F(MemberFileReaderTest, EveryColumnKindRoundTripsExactly) {
    JetWriter w;
    auto& t = w.addTable("Kinds", {{"id", JetType::Long},
                                   {"lng", JetType::Long},
                                   {"int", JetType::Integer},
                                   {"byt", JetType::Byte},
                                   {"cur", JetType::Currency},
                                   {"dbl", JetType::Double},
                                   {"sgl", JetType::Single},
                                   {"yes", JetType::Bool},
                                   {"dt", JetType::DateTime},
                                   {"txt", JetType::Text, 255},
                                   {"ctxt", JetType::Text, 100, true},
                                   {"memo", JetType::Memo, 0, true}});
    const std::string memo40k = fortyKilobyteMemo();
    const std::string memoOnePage(1800, 'p');
    // Characters outside the basic plane take four bytes in UTF-8 and two units in the UTF-16 that
    // Jet stores, so the pairs must survive both conversions.
    const std::string nonBmp = "扩展 \xF0\xA0\x80\x80\xF0\xA0\x80\x81 emoji \xF0\x9F\x98\x80";
    // Currency is given in ten-thousandths: 123456 is to come back as 12.3456.
    t.addRow({1, -123456, -42, 7, JetCurrency{123456}, 3.141592653589793, 0.5, true,
              jetDate(2024, 3, 15, 9, 30, 5), "上海浦东 Pudong", "compressed 文本",
              "short memo 备注"});
    // The lowest values of the whole numbers, empty texts that must stay "" and not turn into
    // Null, and a date before Jet's day zero. Such dates have a negative day number while the time
    // of day still counts forward, which is easy to get wrong near midnight.
    t.addRow({2, INT_MIN, -32768, 255, JetCurrency{-1}, 1e300, -2.5, false,
              jetDate(1850, 7, 4, 23, 59, 59), "", "", ""});
    // All columns but the id are Null. A yes/no column can't hold Null in Jet, so that one is
    // expected back as 0.
    t.addRow({3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
              nullptr, nullptr});
    // The currency is 2^53 - 1, the largest number up to which a double holds each whole number
    // exactly. The date is Jet's day zero, so just the time of day is stored as a value. The memo
    // is too long for one page.
    t.addRow({4, INT_MAX, 32767, 0, JetCurrency{9007199254740991}, -0.0, 1.0, true,
              jetDate(1899, 12, 30, 14, 0, 0), nonBmp, "ascii only", memo40k});
    // Quotes and a comma in the text would show up values pasted into a statement or a list
    // without care. The memo of 1800 letters is placed on a single long-value page.
    t.addRow({5, 0, 0, 1, JetCurrency{0}, 0.1, 0.0, false, jetDate(1900, 1, 1), "a'b\"c,d", nullptr,
              JetValue::memo(memoOnePage, MemoStorage::SinglePage)});
    t.addRow({6, 6, 6, 6, JetCurrency{60000}, 6.0, 6.0, true, jetDate(9999, 12, 31, 23, 59, 59),
              "六", "六", JetValue::memo("行内", MemoStorage::Inline)});
    // Has id 7, which must be missing from the result. Row 8 is moved elsewhere and must turn up
    // once, with its values whole.
    t.addRow({7, 7, 7, 7, JetCurrency{70000}, 7.0, 7.0, true, jetDate(2007, 7, 7), "deleted",
              "deleted", "deleted"},
             RowPlacement::Deleted);
    t.addRow({8, 8, 8, 8, JetCurrency{80000}, 8.0, 8.0, true, jetDate(2008, 8, 8), "moved", "moved",
              "moved"},
             RowPlacement::Moved);
    // Ids from 100 up keep these 300 rows apart from the special ones, which are fetched with id <
    // 100. The day stays within 1 to 28, so each month has it.
    for (int i = 100; i < 400; ++i) // several data pages
        t.addRow({i, i * 1000, i, i % 256, JetCurrency{i * 10001}, i / 4.0, 1.5, i % 2 == 0,
                  jetDate(2000 + i % 20, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60),
                  "名称" + std::to_string(i), "tag" + std::to_string(i), nullptr});
    // Has to be set before save(w) below, which is where the file's bytes are built.
    w.setDatabaseKey(0x31415926);

    const MemberFileSnapshot s =
        m_reader.read(save(w), kPassword, {QStringLiteral("kinds"), QStringLiteral("?documents")});
    ASSERT_TRUE(s.isValid()) << s.error().message.toStdString() << " / "
                             << s.error().detail.toStdString();
    // Rows 1 to 6 and 8 make seven, and 300 more make 307; the deleted one isn't counted. The name
    // is asked in a third spelling, as the lookup ignores case.
    EXPECT_EQ(s.rowCount(QStringLiteral("KINDS")), 307);
    // An optional table that the file lacks is listed without its '?' and is no error.
    EXPECT_EQ(s.absentTables(), QStringList{QStringLiteral("documents")});
    EXPECT_FALSE(s.hasTable(QStringLiteral("documents")));

    const Rows types = sqliteRows(s.databasePath(), QStringLiteral("PRAGMA table_info(kinds)"));
    QStringList declared;
    // In table_info's rows, column 1 is the name and column 2 the declared type.
    for (const auto& column : types)
        declared << column[1].toString() + ' ' + column[2].toString();
    EXPECT_EQ(declared, (QStringList{"id INTEGER", "lng INTEGER", "int INTEGER", "byt INTEGER",
                                     "cur CURRENCY", "dbl DOUBLE", "sgl DOUBLE", "yes BOOLEAN",
                                     "dt DATETIME", "txt TEXT", "ctxt TEXT", "memo TEXT"}));

    const Rows rows = sqliteRows(s.databasePath(),
                                 QStringLiteral("SELECT * FROM kinds WHERE id < 100 ORDER BY id"));
    const QVariant null;
    auto text = [](const std::string& s) { return QVariant(QString::fromStdString(s)); };
    // SQLite returns whole numbers as 64-bit values, so the expected ones are given the same type.
    auto i64 = [](qint64 v) { return QVariant(v); };
    // Id 7 is left out on purpose. Currencies are the written numbers divided by 10000, so -1
    // becomes -0.0001.
    const Rows expected = {
        {i64(1), i64(-123456), i64(-42), i64(7), 12.3456, 3.141592653589793, 0.5, i64(1),
         text("2024-03-15 09:30:05"), text("上海浦东 Pudong"), text("compressed 文本"),
         text("short memo 备注")},
        {i64(2), i64(INT_MIN), i64(-32768), i64(255), -0.0001, 1e300, -2.5, i64(0),
         text("1850-07-04 23:59:59"), text(""), text(""), text("")},
        {i64(3), null, null, null, null, null, null, i64(0), null, null, null, null},
        {i64(4), i64(INT_MAX), i64(32767), i64(0), 900719925474.0991, -0.0, 1.0, i64(1),
         text("1899-12-30 14:00:00"), text(nonBmp), text("ascii only"), text(memo40k)},
        {i64(5), i64(0), i64(0), i64(1), 0.0, 0.1, 0.0, i64(0), text("1900-01-01 00:00:00"),
         text("a'b\"c,d"), null, text(memoOnePage)},
        {i64(6), i64(6), i64(6), i64(6), 6.0, 6.0, 6.0, i64(1), text("9999-12-31 23:59:59"),
         text("六"), text("六"), text("行内")},
        {i64(8), i64(8), i64(8), i64(8), 8.0, 8.0, 8.0, i64(1), text("2008-08-08 00:00:00"),
         text("moved"), text("moved"), text("moved")},
    };
    // Fatal on purpose: the loops below index both lists by the same row number.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < expected[r].size(); ++c)
            EXPECT_EQ(rows[r][c], expected[r][c]) << "row " << r << " column " << c << ": "
                                                  << rows[r][c].toString().left(80).toStdString();

    // Currency keeps four decimals exactly when rounded back to ten-thousandths.
    const Rows sums = sqliteRows(
        s.databasePath(),
        QStringLiteral("SELECT count(*), sum(CAST(round(cur * 10000) AS INTEGER) = id * 10001), "
                       "sum(length(txt)) FROM kinds WHERE id >= 100"));
    EXPECT_EQ(sums[0][0], QVariant(qint64(300)));
    // Each comparison gives 1 when it holds, so a sum of 300 means that all rows agree. For id 123
    // the file holds 1230123, the copy 123.0123, and rounding after multiplying gives 1230123
    // again.
    EXPECT_EQ(sums[0][1], QVariant(qint64(300)));
}

TEST_F(MemberFileReaderTest, FindsTablesIgnoringCaseAndWritesThemUnderTheAskedName) {
    const MemberFileSnapshot s =
        m_reader.read(save(sampleMemberFile()), kPassword,
                      {QStringLiteral("SETTING"), QStringLiteral("Accounts"),
                       QStringLiteral("?documents"), QStringLiteral("?contacts_contacts")});
    ASSERT_TRUE(s.isValid()) << s.error().detail.toStdString();
    EXPECT_EQ(s.rowCount(QStringLiteral("setting")), 3);
    EXPECT_EQ(s.rowCount(QStringLiteral("accounts")), 119); // one of 120 deleted
    // The '?' makes a table optional, but one that is there is read like the rest.
    EXPECT_EQ(s.rowCount(QStringLiteral("contacts_contacts")), 2);
    const Rows names = sqliteRows(s.databasePath(),
                                  QStringLiteral("SELECT name FROM sqlite_master ORDER BY name"));
    // Three tables for four names: the absent one leaves no empty table behind. The names are
    // those of the request, without '?', and sort by bytes, capitals first.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0][0].toString(), QStringLiteral("Accounts"));
    EXPECT_EQ(names[1][0].toString(), QStringLiteral("SETTING"));
    // The lower-case name finds the table written as SETTING, because SQLite ignores case in table
    // names.
    const Rows identity = sqliteRows(
        s.databasePath(),
        QStringLiteral("SELECT set_key, set_value FROM setting WHERE set_type='personal' "));
    ASSERT_EQ(identity.size(), 3u);
    EXPECT_EQ(identity[1][1].toString(), QStringLiteral("zhangsan@example.com"));
    EXPECT_FALSE(identity[2][1].isValid()); // Null, not ""
}

TEST_F(MemberFileReaderTest, TheTemporaryFileLivesAsLongAsTheSnapshot) {
    QString path;
    {
        // An empty snapshot, there to take over the other one and outlive it.
        MemberFileSnapshot outer;
        {
            MemberFileSnapshot s =
                m_reader.read(save(sampleMemberFile()), kPassword, {QStringLiteral("setting")});
            ASSERT_TRUE(s.isValid());
            path = s.databasePath();
            // The source is destroyed right after this. It must have given up the folder, or its
            // destructor would delete the copy that outer now owns.
            outer = std::move(s);
        }
        EXPECT_TRUE(QFileInfo::exists(path));
        EXPECT_EQ(outer.databasePath(), path);
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    // The folder made for the copy goes as well, not just the file in it.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).path()));
}

TEST_F(MemberFileReaderTest, AFileWithoutPasswordOpensWithTheConfiguredOne) {
    JetWriter w;
    // The file is built with an empty password while the reader is still given one. A password
    // that the file doesn't ask for must not count as wrong.
    w.addTable("setting", {{"set_key", JetType::Text}}).addRow({"user_email"});
    const MemberFileSnapshot s = m_reader.read(save(w, ""), kPassword, {QStringLiteral("setting")});
    EXPECT_TRUE(s.isValid()) << s.error().message.toStdString();
}

TEST_F(MemberFileReaderTest, EachFailureEndsInItsOwnError) {
    const std::vector<std::uint8_t> good = sampleMemberFile();
    // Returns a changed copy, so `good` stays intact for the cases after it. The case for Jet 3
    // uses it on the version byte at 0x14.
    auto patched = [&](std::size_t at, std::uint8_t value) {
        auto bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // Keeps the first `size` bytes; size may not exceed the length of the good file. Cutting 1000
    // bytes leaves a broken page at the end, while 4 * 4096 removes whole pages, so the length
    // alone doesn't give that one away.
    auto cut = [&](std::size_t size) {
        return std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(size));
    };
    std::vector<std::uint8_t> ace = good;
    // Replaces the 15 letters of the format name behind the first four bytes. All else stays a
    // sound Jet 4 file, so the name alone must lead to the refusal.
    std::copy_n("Standard ACE DB", 15, ace.begin() + 4);
    const std::string text = "这不是数据库，只是一个文本文件。\n";

    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        QString password;
        QStringList tables;
        Kind kind;
    } cases[] = {
        {"wrong password",
         good,
         QStringLiteral("qe7_tardwn4152_a_kX"),
         {"setting"},
         Kind::WrongPassword},
        {"no password given", good, QString(), {"setting"}, Kind::WrongPassword},
        {"Jet 3", patched(0x14, 0x00), kPassword, {"setting"}, Kind::UnsupportedVersion},
        {"later format", ace, kPassword, {"setting"}, Kind::UnsupportedVersion},
        {"text file",
         std::vector<std::uint8_t>(text.begin(), text.end()),
         kPassword,
         {"setting"},
         Kind::NotJetDatabase},
        {"empty file", {}, kPassword, {"setting"}, Kind::NotJetDatabase},
        {"cut inside the header", cut(100), kPassword, {"setting"}, Kind::Damaged},
        {"cut inside a page", cut(good.size() - 1000), kPassword, {"setting"}, Kind::Damaged},
        {"last pages cut away",
         cut(good.size() - 4 * 4096),
         kPassword,
         {"accounts"},
         Kind::Damaged},
        {"missing table", good, kPassword, {"setting", "tasks", "?documents"}, Kind::MissingTable},
    };
    // Only non-fatal checks are used, so one wrong case doesn't hide the others. A failed read
    // must also give no path to a copy, so a caller can't go on with a partial one.
    for (const auto& c : cases) {
        const MemberFileSnapshot s = m_reader.read(save(c.bytes), c.password, c.tables);
        EXPECT_EQ(s.error().kind, c.kind) << c.what << ": " << s.error().detail.toStdString();
        EXPECT_FALSE(s.isValid()) << c.what;
        EXPECT_TRUE(s.databasePath().isEmpty()) << c.what;
        EXPECT_FALSE(s.error().message.isEmpty()) << c.what;
    }

    // The error names the table as the caller spelled it, in capitals here, so it can be matched
    // with the request.
    const MemberFileSnapshot missing =
        m_reader.read(save(good), kPassword, {QStringLiteral("setting"), QStringLiteral("TASKS")});
    EXPECT_EQ(missing.error().table, QStringLiteral("TASKS"));
    EXPECT_EQ(missing.error().message, MemberFileError::missingTable("TASKS").message);
    EXPECT_TRUE(missing.error().message.contains(QStringLiteral("TASKS")));

    const MemberFileSnapshot gone =
        m_reader.read(m_dir.filePath(QStringLiteral("gone.vnr3")), kPassword, {"setting"});
    EXPECT_EQ(gone.error().kind, Kind::CannotOpen);
    // A folder exists but can't be read as a file, and must be reported like a path that isn't
    // there, not as damage.
    const MemberFileSnapshot folder = m_reader.read(m_dir.path(), kPassword, {"setting"});
    EXPECT_EQ(folder.error().kind, Kind::CannotOpen);
}

TEST_F(MemberFileReaderTest, AReaderThatHangsCrashesOrBabblesBecomesAnError) {
    const QString file = save(sampleMemberFile());
    // The bodies stand in for a reader that fails. Proper output is a line "table", name and row
    // count parted by tabs, then "ok"; the doubled backslashes leave the escapes for printf. A
    // complete answer is still refused if it names another table or no copy exists. Exit code 17
    // means the output failed, which isn't the file's fault, so it has a kind of its own.
    const struct {
        const char* what;
        const char* body;
        Kind kind;
    } cases[] = {
        {"hang", "exec sleep 30", Kind::Damaged},
        {"crash", "kill -SEGV $$", Kind::Damaged},
        {"abort", "kill -ABRT $$", Kind::Damaged},
        {"unknown exit code", "exit 1", Kind::Damaged},
        {"garbage", "echo 'all good'; exit 0", Kind::Damaged},
        {"wrong table", "printf 'table\\tother\\t1\\nok\\n'; exit 0", Kind::Damaged},
        {"no output file", "printf 'table\\tsetting\\t1\\nok\\n'; exit 0", Kind::Damaged},
        {"missing table not asked for", "printf 'error\\tmissing-table\\tx\\n'; exit 15",
         Kind::Damaged},
        {"output failed", "exit 17", Kind::ReaderUnavailable},
    };
    for (const auto& c : cases) {
        MemberFileReader reader(script(c.body));
        // Short, so that the hanging case ends soon. The script uses exec, which makes sleep the
        // process that is ended instead of a child that the shell would leave behind.
        reader.setTimeLimit(std::chrono::milliseconds(300));
        QElapsedTimer timer;
        timer.start();
        const MemberFileSnapshot s = reader.read(file, kPassword, {QStringLiteral("setting")});
        EXPECT_EQ(s.error().kind, c.kind) << c.what;
        EXPECT_FALSE(s.error().message.isEmpty()) << c.what;
        // Far below the 30 seconds of the sleep, so passing shows that the time limit ended the
        // wait, with room to spare for a slow machine.
        EXPECT_LT(timer.elapsed(), 10000) << c.what;
    }

    MemberFileReader absent(m_dir.filePath(QStringLiteral("no-such-reader")));
    EXPECT_EQ(absent.read(file, kPassword, {QStringLiteral("setting")}).error().kind,
              Kind::ReaderUnavailable);
    // Without a path the reader program is looked for beside the running application.
    EXPECT_EQ(MemberFileReader().program(),
              QCoreApplication::applicationDirPath() + QStringLiteral("/varnel-vnr3-reader"));
}

TEST_F(MemberFileReaderTest, RefusesTableListsItCannotPass) {
    const QString file = save(sampleMemberFile());
    // In turn: no table at all, an empty name, a mark without a name, a comma, a doubled mark, a
    // tab, which parts the fields of the reader's answer, and one table asked for twice, since
    // neither case nor '?' makes a name different. These are mistakes of the caller and not of the
    // file, so they throw instead of giving a snapshot with an error.
    for (const QStringList& bad :
         {QStringList{}, QStringList{QString()}, QStringList{QStringLiteral("?")},
          QStringList{QStringLiteral("a,b")}, QStringList{QStringLiteral("??a")},
          QStringList{QStringLiteral("a\tb")},
          QStringList{QStringLiteral("setting"), QStringLiteral("?SETTING")}})
        EXPECT_THROW(m_reader.read(file, kPassword, bad), std::invalid_argument)
            << bad.join('|').toStdString();
}
