// The CSV exports of the marked accounts: file bytes, quoting, the revenue sums and failures.
#include "pages_fixture.h"

#include "pages/common/csvfile.h"
#include "support/smalldisk.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class AccountExportTest : public AccountPagesTest {
protected:
    void mark(const QString& email, int id) { markRecord(Kind::Account, email, id); }
    // The file is named `name`, with ".csv" added when missing.
    QByteArray exportMarked(int item, const QString& name = QStringLiteral("out")) {
        return exportFile(list(), item, name,
                          name.endsWith(QLatin1String(".csv")) ? name : name + ".csv");
    }
};

const QString kCaptions =
    QStringLiteral("客户名称,客户类型,行业,区域,关系,重要性,电话,地址,最近联系,"
                   "创建日期,传真,网址,邮编,我的分类,编号,员工邮件");

} // namespace

TEST(CsvFields, QuotedWhenTheyHoldACommaQuoteCrOrLf) {
    using listpages::CsvField;
    EXPECT_EQ(CsvField(QStringLiteral("plain 文字")), QStringLiteral("plain 文字"));
    EXPECT_EQ(CsvField(QStringLiteral("a,b")), QStringLiteral("\"a,b\""));
    EXPECT_EQ(CsvField(QStringLiteral("say \"hi\"")), QStringLiteral("\"say \"\"hi\"\"\""));
    EXPECT_EQ(CsvField(QStringLiteral("a\nb")), QStringLiteral("\"a\nb\""));
    EXPECT_EQ(CsvField(QStringLiteral("a\rb")), QStringLiteral("\"a\rb\""));
    EXPECT_EQ(listpages::CsvLine({QStringLiteral("a"), QString(), QStringLiteral("b")}),
              QStringLiteral("a,,b\r\n"));
    EXPECT_EQ(listpages::CsvText(Variant()), QString());
    // The offered name ends in ".csv" and holds no folder separator.
    EXPECT_EQ(listpages::DefaultExportName(QDateTime(QDate(2007, 4, 11), QTime(10, 5, 9))),
              QStringLiteral("output2007-4-11-59.csv"));
}

// A file far longer than one chunk of conversion holds exactly its lines converted one by one,
// characters outside GBK and a lone surrogate included; nothing is there before the
// commit.
TEST(CsvFiles, LongFileIsItsLinesConvertedOneByOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.csv"));
    listpages::CsvFile file(path);
    QByteArray expected;
    const QString odd[] = {QStringLiteral("项目,\"甲\""), QStringLiteral("𠀋 outside GBK"),
                           QString(QChar(0xD800)), QStringLiteral("line\r\nbreak"), QString()};
    for (int i = 0; i < 6000; ++i) {
        const QStringList fields{QString::number(i), odd[i % 5], QStringLiteral("第%1号").arg(i)};
        file.writeLine(fields);
        expected += text::toCodePage(listpages::CsvLine(fields), text::CodePage::GB18030);
    }
    EXPECT_FALSE(QFile::exists(path));
    file.commit();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_GT(expected.size(), 64 * 1024);
    EXPECT_EQ(written.readAll(), expected);
}

// An export to a full or read-only disk says so, naming the folder, and keeps the earlier file
// of that name; a short file too, which fits in a buffer until the very end.
TEST(CsvFiles, AFullOrReadOnlyDiskSaysSoAndKeepsTheEarlierFile) {
    if (!small_disk::Inside())
        return small_disk::RunInside();
    QTemporaryDir full, readOnly;
    for (const QTemporaryDir* dir : {&full, &readOnly}) {
        QFile earlier(dir->filePath(QStringLiteral("out.csv")));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier\r\n");
    }
    small_disk::Mount(full.path());
    small_disk::Mount(readOnly.path(), /*readOnly=*/true);
    small_disk::Fill(full.path());
    const QString folder = QDir::toNativeSeparators(full.path());
    auto write = [](const QString& path, int lines) {
        listpages::CsvFile file(path);
        for (int i = 0; i < lines; ++i)
            file.writeLine({QString::number(i), QStringLiteral("北辰贸易有限公司")});
        file.commit();
    };
    struct Case {
        const QTemporaryDir& dir;
        int lines;
        QString says;
    };
    const Case cases[] = {
        {full, 3, QStringLiteral("磁盘空间已满：文件夹“%1”所在的磁盘没有剩余空间").arg(folder)},
        {full, 20000, QStringLiteral("磁盘空间已满：文件夹“%1”所在的磁盘没有剩余空间").arg(folder)},
        {readOnly, 3,
         QStringLiteral("没有在文件夹“%1”中写入文件的权限")
             .arg(QDir::toNativeSeparators(readOnly.path()))},
    };
    for (const Case& c : cases) {
        const QString path = c.dir.filePath(QStringLiteral("out.csv"));
        try {
            write(path, c.lines);
            ADD_FAILURE() << "written: " << c.lines;
        } catch (const ComError& e) {
            EXPECT_EQ(e.number(), 75);
            EXPECT_TRUE(e.description().startsWith(c.says)) << e.what();
        }
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), QByteArray("earlier\r\n"));
    }
    // With room again the export is written.
    small_disk::Free(full.path());
    write(full.filePath(QStringLiteral("out.csv")), 3);
}

TEST_F(AccountExportTest, CsvFileBytes) {
    show(12);
    mark(kAnna, 2); // a comma and quotes in the name, CR LF in the address
    mark(kBob, 2);  // a character outside GBK, a lone LF
    const QByteArray bytes = exportMarked(listpages::ExportCsv);
    const QString expected =
        QStringLiteral("员工姓名,") + kCaptions + QStringLiteral("\r\n") +
        QStringLiteral("安娜,\"上海,\"\"联合\"\"公司\",外资企业,服务业,上海,客户,一般,,"
                       "\"第一行\r\n第二行\",,2007-4-10 9:00:00,,,,超大客户,2,"
                       "anna@team.example\r\n") +
        QStringLiteral("欧布莱恩,𠀀记 北京分店,民营企业,制造业,广东,客户,一般,,\"A\nB\",,"
                       "2006-12-24,,,,,2,o'brien@team.example\r\n");
    EXPECT_EQ(bytes, gb(expected));
    // GBK bytes for GBK text, the four GB18030 bytes for U+20000, no byte-order mark.
    EXPECT_TRUE(bytes.startsWith(QByteArray("\xd4\xb1\xb9\xa4", 4))); // 员工
    EXPECT_TRUE(bytes.contains(QByteArray("\x95\x32\x82\x36", 4)));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0], QUrl::fromLocalFile(dir.filePath(QStringLiteral("out.csv"))));
    EXPECT_EQ(dialogs.fileFilters, QStringList({QStringLiteral("csv文件 (*.csv)")}));
    EXPECT_TRUE(reportTags().isEmpty());
}

TEST_F(AccountExportTest, RevenueExportSumsEachAccountsOwnLinks) {
    show(12);
    mark(kAnna, 1);
    mark(kAnna, 2);
    mark(kBob, 1);
    const QByteArray bytes = exportMarked(listpages::ExportRevenue, QStringLiteral("sums.csv"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("这个功能是对每个客户相关的")));
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], gb(QStringLiteral("员工姓名,") + kCaptions +
                           QStringLiteral(",总费用(日程活动) , 预计总金额(相关任务/项目), "
                                          "加权预计总金额(相关任务/项目) \r")));
    // anna/1: her own schedule item and opportunity only; bob/1 shares the id, not the links.
    EXPECT_TRUE(lines[1].endsWith(",1,anna@team.example,150.5,2000,1000\r")) << lines[1].data();
    // anna/2's address holds CR LF, so its line is split in two here.
    EXPECT_TRUE(lines[3].endsWith(",2,anna@team.example,20,0,0\r")) << lines[3].data();
    EXPECT_TRUE(lines[4].endsWith(",1,o'brien@team.example,7,30,3\r")) << lines[4].data();
    EXPECT_TRUE(reportTags().isEmpty());
}

TEST_F(AccountExportTest, CancelBlankNameAndAFailedWrite) {
    show(12);
    mark(kAnna, 1);
    list().OperationChosen(listpages::ExportCsv); // no file name queued: cancelled
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(opener.opened.isEmpty());

    dialogs.fileNames.push_back(dir.path() + QStringLiteral("/"));
    list().OperationChosen(listpages::ExportCsv);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("请选择要生成的文件名"));

    // A file that cannot be written is reported and not opened; an older file stays.
    QFile old(dir.filePath(QStringLiteral("keep.csv")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    dialogs.fileNames.push_back(dir.filePath(QStringLiteral("missing/x.csv")));
    list().OperationChosen(listpages::ExportCsv);
    EXPECT_EQ(reportTags(), QStringList({QStringLiteral("Account Cbo Functions Selection")}));
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_EQ(list().Cbo_Operation->currentIndex(), -1);
}
