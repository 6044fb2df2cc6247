// The test writer's files read by mdbtools' own command-line programs: an independent reader
// that holds the writer (and so the files the member-file tests use) to the real format.

#include "support/jet/jetwriter.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The code stays at -1 unless the program ended normally, so a crash cannot pass for success.
struct ToolRun {
    int code = -1;
    QString out;
};

// Waits up to 30 seconds and returns standard output only. After a crash Qt's exit code has no
// meaning, so it is replaced by -1.
ToolRun run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput())};
}

class MdbTools : public ::testing::Test {
protected:
    void SetUp() override {
        // mdb-export stands for the whole mdbtools package here; the other programs are not looked
        // up. After a failure or a skip in SetUp, GoogleTest does not run the test body.
        if (QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty()) {
            // scripts/install-deps installs mdbtools: under CI its absence is a broken set-up,
            // not a reason to pass without checking anything.
            if (!qEnvironmentVariable("CI").isEmpty())
                FAIL() << "mdbtools is not installed (run scripts/install-deps)";
            GTEST_SKIP() << "mdbtools is not installed";
        }
        ASSERT_TRUE(m_dir.isValid());
    }
    // Each call writes a new file, f1.vnr3, f2.vnr3 and so on, inside the temporary directory. The
    // password is not handed to the tools, which read the tables without it.
    QString save(const JetWriter& w, const std::string& password = "secret") {
        const QString path = m_dir.filePath(QStringLiteral("f%1.vnr3").arg(++m_files));
        w.save(path.toStdString(), password);
        return path;
    }
    // CSV as mdb-export writes it, with NULL for Null and full date-times.
    QStringList exportRows(const QString& path, const QString& table) {
        const ToolRun r = run(QStringLiteral("mdb-export"),
                              {QStringLiteral("-0"), QStringLiteral("NULL"), QStringLiteral("-T"),
                               QStringLiteral("%Y-%m-%d %H:%M:%S"), path, table});
        // EXPECT is needed because ASSERT returns without a value and so works only in void
        // functions. After a failure the rows are still returned for the caller to compare.
        EXPECT_EQ(r.code, 0);
        QStringList lines = r.out.split(QLatin1Char('\n'));
        // The output ends in a newline, which leaves an empty last piece after the split. Without
        // it the list is the header line plus one entry per row, as long as no field contains a
        // line break.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // Removed with the fixture at the end of each test, together with the files saved in it.
    QTemporaryDir m_dir;
    int m_files = 0;
};

} // namespace

TEST_F(MdbTools, SeeTheTablesAndTheirColumnKinds) {
    JetWriter w;
    w.addTable("accounts", {{"acc_id", JetType::Long},
                            {"acc_name", JetType::Text, 50},
                            {"acc_private", JetType::Integer},
                            {"acc_level", JetType::Byte},
                            {"acc_flag", JetType::Bool},
                            {"acc_sale", JetType::Currency},
                            {"acc_rate", JetType::Single},
                            {"acc_score", JetType::Double},
                            {"acc_create_date", JetType::DateTime},
                            {"acc_description", JetType::Memo}});
    w.addTable("contacts", {{"con_id", JetType::Long}});
    const QString path = save(w);

    EXPECT_EQ(run(QStringLiteral("mdb-ver"), {path}).out.trimmed(), QStringLiteral("JET4"));
    // The comparison is exact, so it also shows that no system table is listed and that the tables
    // keep the order in which they were added.
    EXPECT_EQ(run(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), path}).out,
              QStringLiteral("accounts\ncontacts\n"));
    const QString schema = run(QStringLiteral("mdb-schema"), {path}).out;
    for (const char* line :
         {"[acc_id]\t\t\tLong Integer", "[acc_name]\t\t\tText (50)", "[acc_private]\t\t\tInteger",
          "[acc_level]\t\t\tByte", "[acc_flag]\t\t\tBoolean", "[acc_sale]\t\t\tCurrency",
          "[acc_rate]\t\t\tSingle", "[acc_score]\t\t\tDouble", "[acc_create_date]\t\t\tDateTime",
          "[acc_description]\t\t\tMemo/Hyperlink", "CREATE TABLE [contacts]"})
        EXPECT_TRUE(schema.contains(QString::fromUtf8(line))) << line << "\n"
                                                              << schema.toStdString();
}

TEST_F(MdbTools, ExportEveryKindAndNull) {
    JetWriter w;
    auto& t = w.addTable("kinds", {{"l", JetType::Long},
                                   {"i", JetType::Integer},
                                   {"b", JetType::Byte},
                                   {"c", JetType::Currency},
                                   {"d", JetType::Double},
                                   {"f", JetType::Single},
                                   {"y", JetType::Bool},
                                   {"t", JetType::DateTime},
                                   {"s", JetType::Text, 20},
                                   {"z", JetType::Text, 20, true},
                                   {"m", JetType::Memo}});
    // Smallest values of the integer types. -2147483647 - 1 is written this way because the
    // literal 2147483648 does not fit an int. JetCurrency counts ten-thousandths, so
    // -922337203685477 reads back as -92233720368.5477.
    t.addRow({-2147483647 - 1, -32768, 255, JetCurrency{-922337203685477}, -1.5, 0.25, true,
              jetDate(2024, 2, 29, 13, 45, 7), "上海", "compressed text", "备注"});
    t.addRow({2147483647, 32767, 0, JetCurrency{123456}, 1234.5, -2.5, false, jetDate(1900, 1, 1),
              "a,b", "混合 mixed", ""});
    t.addRow({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
              nullptr, nullptr});
    const QString path = save(w);

    const QStringList rows = exportRows(path, QStringLiteral("kinds"));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], QStringLiteral("l,i,b,c,d,f,y,t,s,z,m"));
    EXPECT_EQ(rows[1], QStringLiteral("-2147483648,-32768,255,-92233720368.5477,-1.5,0.25,1,"
                                      "\"2024-02-29 13:45:07\",\"上海\",\"compressed text\","
                                      "\"备注\""));
    // mdbtools cannot tell an empty memo from Null; the member-file reader can.
    EXPECT_EQ(rows[2], QStringLiteral("2147483647,32767,0,12.3456,1234.5,-2.5,0,"
                                      "\"1900-01-01 00:00:00\",\"a,b\",\"混合 mixed\",NULL"));
    // A Yes/No column cannot hold Null, so the missing value reads as 0 while the other columns
    // give NULL.
    EXPECT_EQ(rows[3], QStringLiteral("NULL,NULL,NULL,NULL,NULL,NULL,0,NULL,NULL,NULL,NULL"));
}

TEST_F(MdbTools, ReadRowsOverManyPagesAndMemosInEveryStorage) {
    JetWriter w;
    auto& t = w.addTable("accounts", {{"acc_id", JetType::Long},
                                      {"acc_name", JetType::Text, 100},
                                      {"acc_description", JetType::Memo}});
    std::string big;
    // Whole phrases of 32 UTF-8 bytes are added until 40960 bytes are reached, so no Chinese
    // character is cut and the memo is far larger than one 4096-byte page.
    while (big.size() < 40 * 1024)
        big += "客户拜访记录 visit notes; ";
    for (int i = 0; i < 400; ++i) {
        JetValue memo = "备注" + std::to_string(i);
        if (i == 7)
            memo = big; // several long-value pages
        // Storage is requested explicitly here, so the single-page form is covered whatever the
        // writer would choose for 2000 characters.
        if (i == 8)
            memo = JetValue::memo(std::string(2000, 'm'), MemoStorage::SinglePage);
        t.addRow({i, "公司名称" + std::to_string(i), memo});
    }
    // Has to be set before save(), which writes the pages. The tools must then find the key in the
    // header to read anything at all.
    w.setDatabaseKey(0x5A5A1234); // every page after the header RC4-coded
    const QString path = save(w);

    EXPECT_EQ(run(QStringLiteral("mdb-count"), {path, QStringLiteral("accounts")}).out.trimmed(),
              QStringLiteral("400"));
    const QStringList rows = exportRows(path, QStringLiteral("accounts"));
    // The header line takes index 0, so the row with acc_id n is at n + 1: the long memo of id 7
    // is in rows[8] and the single-page one of id 8 in rows[9].
    ASSERT_EQ(rows.size(), 401);
    EXPECT_EQ(rows[1], QStringLiteral("0,\"公司名称0\",\"备注0\""));
    EXPECT_EQ(rows[8], QStringLiteral("7,\"公司名称7\",\"%1\"").arg(QString::fromStdString(big)));
    EXPECT_EQ(rows[9],
              QStringLiteral("8,\"公司名称8\",\"%1\"").arg(QString(2000, QLatin1Char('m'))));
    EXPECT_EQ(rows[400], QStringLiteral("399,\"公司名称399\",\"备注399\""));
}
