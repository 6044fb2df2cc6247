/*
 * Tests the label printing form from its tick boxes to the places of the words on paper. The
 * fixture answers the print dialog by turning the printer to a PDF file, which pdfWords() reads
 * back as words with their page and edges. Lengths are in centimetres from the corner of the
 * printable area, so origin() is subtracted from a word's position before it is compared with the
 * sheet's x() and y() and the line's offset in the job. The recipients are rows that addContact()
 * inserts, or the built-in sample for the test sheet. A last test, without form or database,
 * checks how CutToWidth() shortens a text.
 */
#include "tools/labels/form_print.h"

#include "core/global.h"
#include "platform/db/connection.h"
#include "support/fakes.h"
#include "support/qt_printers.h"
#include "support/rows.h"
#include "tools/pdfwords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace labels;

namespace {

// Half a millimetre, the tolerance of a position on paper.
constexpr double kTol = 0.05;
const QString kEmail = QStringLiteral("member@example.com");

// A test may change pdf or acceptPrinter after the fixture is built, since the handler reads them
// through the captured pointer when a dialog opens.
class LabelPrinting : public ::testing::Test {
protected:
    LabelPrinting() {
        dialogs.onExec = [this](QDialog* dialog) {
            auto* print = qobject_cast<QPrintDialog*>(dialog);
            // Dialogs of other kinds and refused print dialogs end here, so printDialogs counts
            // the accepted ones only.
            if (!print || !acceptPrinter)
                return int(QDialog::Rejected);
            // The dialog's printer is redirected here, before the form begins to paint on it.
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(pdf);
            ++printDialogs;
            return int(QDialog::Accepted);
        };
    }

    // A contact of the member, marked unless `marked` is false, with an account when `account`
    // is not empty.
    void addContact(qint32 id, const QString& name, const QString& account = {}, bool marked = true,
                    const QString& nickname = {}) {
        auto conn = Connection::open(g_ConnString);
        // An empty name or nickname is stored as an empty Variant, not as an empty string.
        insertRow(*conn, QStringLiteral("contacts"),
                  {{"con_e_email", kEmail},
                   {"con_id", id},
                   {"con_lastname", name.isEmpty() ? Variant() : Variant(name)},
                   {"con_nickname", nickname.isEmpty() ? Variant() : Variant(nickname)},
                   {"con_department_title", QStringLiteral("销售部经理")},
                   {"con_postcode_family", QStringLiteral("200031")},
                   {"con_address_family", QStringLiteral("家庭地址%1").arg(id)},
                   {"con_check", marked ? 1 : 0}});
        // Without an account neither an account nor a link row is written; such a contact must
        // still get its label.
        if (account.isEmpty())
            return;
        // The account takes the contact's id, so contact 3 is linked to account 3.
        insertRow(*conn, QStringLiteral("accounts"),
                  {{"acc_e_email", kEmail},
                   {"acc_id", id},
                   {"acc_name", account},
                   {"acc_postcode", QStringLiteral("100080")},
                   {"acc_address", QStringLiteral("单位地址%1").arg(id)}});
        insertRow(*conn, QStringLiteral("accounts_contacts"),
                  {{"e_email", kEmail}, {"acc_id1", id}, {"con_id1", id}});
    }

    void chooseLayout(form_print& form, const QString& item) {
        // setCurrentText() does not emit activated(), which Qt sends for a user's choice, so the
        // handler is called by hand.
        form.Cbo_Layout->setCurrentText(item);
        form.Cbo_Layout_Click();
    }

    // The top-left corner of the printable area on the page, in centimetres.
    static QPointF origin(QPrinter& printer) {
        // The rectangle is in millimetres; divided by 10, a margin of 4.2 mm becomes 0.42, the
        // unit of the sheet and its offsets.
        return printer.pageLayout().paintRect(QPageLayout::Millimeter).topLeft() / 10;
    }

    TeamDbFixture db;
    FakeDialogs dialogs;
    QTemporaryDir dir;
    // The initializer calls dir, so dir has to be declared first.
    QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    bool acceptPrinter = true;
    int printDialogs = 0;
};

TEST_F(LabelPrinting, OpensOnSixRowsWithNothingTicked) {
    form_print form;
    EXPECT_EQ(form.Cbo_Layout->count(), 4);
    EXPECT_EQ(form.Cbo_Layout->currentText(), QStringLiteral("2列6行"));
    EXPECT_EQ(form.job().sheet.labelNumber, 12);
    EXPECT_EQ(form.job().choice.count, 0);
    // The idle status is a single blank, not an empty text.
    EXPECT_EQ(form.lbl_status->text(), QStringLiteral(" "));
    for (QLineEdit* text : {form.txt_line1, form.txt_line2, form.txt_line3})
        EXPECT_TRUE(text->text().isEmpty());
    // The preview label has the label's real size at 96 dots to the inch.
    EXPECT_EQ(form.Pic_Label->width(), qRound(8.5 / 2.54 * 96));
    // Six rows share 23.0 cm: 3.833 cm a label, about 144.9 dots, rounded to 145.
    EXPECT_EQ(form.Pic_Label->height(), qRound(23.0 / 6 / 2.54 * 96));
    chooseLayout(form, QStringLiteral("2列8行"));
    // Eight rows share 21.0 cm, not 23.0: 2.625 cm a label, about 99.2 dots, rounded to 99.
    EXPECT_EQ(form.Pic_Label->height(), qRound(21.0 / 8 / 2.54 * 96));
    EXPECT_EQ(form.job().sheet.labelNumber, 16);
}

TEST_F(LabelPrinting, PairsExcludeEachOtherAndSenderTextsTickTheirBoxes) {
    form_print form;
    form.Chk_Home_Address->click();
    // The value tells which address is ticked: 2 for home, 1 for the account's, -1 for neither.
    EXPECT_EQ(form.job().choice.business, 2);
    form.Chk_Account_Address->click();
    EXPECT_FALSE(form.Chk_Home_Address->isChecked());
    EXPECT_EQ(form.job().choice.business, 1);
    form.Chk_Account_Address->click(); // clearing never ticks the partner
    EXPECT_FALSE(form.Chk_Home_Address->isChecked());
    EXPECT_EQ(form.job().choice.business, -1);

    form.Chk_Contact_Name->click();
    form.Chk_Contact_Nickname->click();
    EXPECT_FALSE(form.Chk_Contact_Name->isChecked());
    EXPECT_EQ(form.job().choice.name, 2);
    form.Chk_Contact_Title->click();
    form.Check_Account_Name->click();
    EXPECT_TRUE(form.Chk_Contact_Nickname->isChecked());
    // Four boxes were clicked and two count: the nickname replaced the name, and of title and
    // account name just one is left.
    EXPECT_EQ(form.job().choice.count, 2);

    form.txt_line2->setText(QStringLiteral("寄件人"));
    EXPECT_TRUE(form.Chk_Sender_Line2->isChecked());
    EXPECT_EQ(form.job().choice.count, 3);
    // Blanks count as no text, so the box is cleared and the count falls back to 2.
    form.txt_line2->setText(QStringLiteral("   "));
    EXPECT_FALSE(form.Chk_Sender_Line2->isChecked());
    // A box ticked by hand with no text still counts and keeps its place at the bottom.
    form.Chk_Sender_Line3->click();
    EXPECT_EQ(form.job().choice.count, 3);
    // The line sits 0.45 above the label's lower edge, 3.833 - 0.45 = 3.383 from its top, although
    // no other sender line is ticked.
    EXPECT_NEAR(form.job().offsets[Sender3], 23.0 / 6 - 0.45, 1e-5);
}

// The sample at every position of the eight-row sheet, each line where the layout says.
TEST_F(LabelPrinting, TestSheetPutsTheSampleAtEveryPosition) {
    form_print form;
    chooseLayout(form, QStringLiteral("2列8行"));
    form.Chk_Account_Address->click();
    form.Check_Account_Name->click();
    form.Chk_Contact_Name->click();
    // The blanks at both ends are not printed; the words are looked up below without them.
    form.txt_line1->setText(QStringLiteral("  上海寄件处  "));
    form.Cmd_PrintTest->click();
    // Without an accepted dialog there would be no PDF to read.
    ASSERT_EQ(printDialogs, 1);

    int pages = 0;
    const auto words = pdfWords(pdf, &pages);
    EXPECT_EQ(pages, 1);
    const QPointF o = origin(form.printer());
    const LabelJob& job = form.job();
    const Recipient sample = SampleRecipient();
    struct Expect {
        QString text;
        Line line;
    };
    // Pairs a text with its line, which selects both the offset from the label's top and the
    // horizontal rule in LineLeft().
    const Expect lines[] = {{sample.businessZip, Zip},
                            {sample.businessAddress, Address},
                            {sample.account, Account},
                            {sample.name, Name},
                            {QStringLiteral("上海寄件处"), Sender1}};
    for (const Expect& e : lines) {
        SCOPED_TRACE(e.text.toStdString());
        const auto found = wordsOf(words, e.text);
        // Two columns of eight rows: a text occurs once per label. The check also guards the at()
        // below.
        ASSERT_EQ(found.size(), 16);
        for (int i = 1; i <= 16; ++i) {
            // Positions count from 1, the list from 0; the words are expected in the order of the
            // positions.
            const PdfWord& w = found.at(i - 1);
            const double x = job.sheet.x(i);
            EXPECT_NEAR(w.top - o.y(), job.sheet.y(i) + job.offsets[e.line], kTol) << i;
            // LineLeft() gets the width measured in the PDF, because the left edge of a line set
            // against the right side depends on it.
            EXPECT_NEAR(w.left - o.x(), LineLeft(e.line, x, 8.5, w.right - w.left), kTol) << i;
        }
    }
    // The sender line ends 0.1 inside the right edge.
    const PdfWord last = wordsOf(words, QStringLiteral("上海寄件处")).last();
    // Right column at 11, label width 8.5, margin 0.1: 11 + 8.5 - 0.1 = 19.4.
    EXPECT_NEAR(last.right - o.x(), 19.4, kTol);
    EXPECT_EQ(form.lbl_status->text(), QStringLiteral(" "));
}

// 25 marked contacts on fourteen labels a page: two pages, eleven on the second.
TEST_F(LabelPrinting, RunFillsPagesInPositionOrder) {
    // The leading zero gives 联系人01 to 联系人25, so no name is the beginning of another and a lookup
    // can expect one word.
    for (int i = 1; i <= 25; ++i)
        addContact(i, QStringLiteral("联系人%1").arg(i, 2, 10, QLatin1Char('0')));
    // Not marked, so it must neither be printed nor be counted in the status line.
    addContact(26, QStringLiteral("未选中"), {}, false);
    form_print form;
    chooseLayout(form, QStringLiteral("2列7行"));
    form.Chk_Contact_Name->click();
    form.Cmd_Print->click();

    int pages = 0;
    const auto words = pdfWords(pdf, &pages);
    EXPECT_EQ(pages, 2);
    const QPointF o = origin(form.printer());
    int onSecond = 0;
    for (int n = 1; n <= 25; ++n) {
        const auto found =
            wordsOf(words, QStringLiteral("联系人%1").arg(n, 2, 10, QLatin1Char('0')));
        ASSERT_EQ(found.size(), 1) << n;
        const PdfWord& w = found.first();
        // Contact 14 takes the last label of page 1, contact 15 the first of page 2.
        const Slot slot = SlotOf(n, 14);
        EXPECT_EQ(w.page, slot.page) << n;
        // The comparison adds 1 or 0; 25 - 14 = 11 is expected in the end.
        onSecond += w.page == 2;
        EXPECT_NEAR(w.top - o.y(), form.job().sheet.y(slot.position) + form.job().offsets[Name],
                    kTol)
            << n;
        EXPECT_NEAR(w.left - o.x(),
                    LineLeft(Name, form.job().sheet.x(slot.position), 8.5, w.right - w.left), kTol)
            << n;
    }
    EXPECT_EQ(onSecond, 11);
    EXPECT_TRUE(wordsOf(words, QStringLiteral("未选中")).isEmpty());
    // The progress text of the last label stays after a finished run.
    EXPECT_EQ(form.lbl_status->text(), QStringLiteral("第25条, 共25条;    第2页, 共 2 页"));
    // The marks stay.
    EXPECT_EQ(Connection::open(g_ConnString)
                  ->scalar(QStringLiteral("SELECT COUNT(*) FROM contacts WHERE con_check <> 0"))
                  .toInt(),
              25);
}

TEST_F(LabelPrinting, FullLastPageAddsNoEmptySheet) {
    // Twelve contacts fill the opening layout of two by six exactly, so a new page may be started
    // only when another label follows.
    for (int i = 1; i <= 12; ++i)
        addContact(i, QStringLiteral("联系人%1").arg(i));
    form_print form;
    form.Chk_Contact_Name->click();
    form.Cmd_Print->click();
    int pages = 0;
    pdfWords(pdf, &pages);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(form.lbl_status->text(), QStringLiteral("第12条, 共12条;    第1页, 共 1 页"));
}

// A text wider than the label is cut at its edge; a contact with no values keeps its position.
TEST_F(LabelPrinting, LongTextsAreCutAndBlankContactsKeepTheirPlace) {
    const QString longName = QString(40, QChar(0x957F)); // "长" forty times
    addContact(1, QStringLiteral("第一人"), longName);
    addContact(2, QString()); // no name, no account
    // Has a name and a nickname; with the name box ticked the nickname must stay off the label.
    addContact(3, QStringLiteral("第三人"), QStringLiteral("单位三"), true,
               QStringLiteral("三先生"));
    form_print form;
    form.Chk_Account_Address->click();
    form.Check_Account_Name->click();
    form.Chk_Contact_Name->click();
    // A sender line does not depend on the contact, so it appears on the blank contact's label
    // too.
    form.txt_line3->setText(longName);
    form.Cmd_Print->click();

    const auto words = pdfWords(pdf);
    const QPointF o = origin(form.printer());
    const LabelJob& job = form.job();
    int cut = 0;
    for (const PdfWord& w : words) {
        if (!w.text.startsWith(QChar(0x957F)))
            continue;
        ++cut;
        EXPECT_LT(w.text.size(), longName.size());
        // Every label of this run lies in a column starting at 0.5 or 11.
        const double x = w.left - o.x() < 10 ? 0.5 : 11;
        EXPECT_GE(w.left - o.x(), x - kTol);
        // With the tolerance the limit is 9.05 in the left column and 19.55 in the right one.
        EXPECT_LE(w.right - o.x(), x + 8.5 + kTol);
    }
    EXPECT_EQ(cut, 4); // the unit line of the first label and the sender line of all three
    // The third contact is at position 3, not 2.
    const auto third = wordsOf(words, QStringLiteral("第三人"));
    ASSERT_EQ(third.size(), 1);
    EXPECT_NEAR(third.first().top - o.y(), job.sheet.y(3) + job.offsets[Name], kTol);
    EXPECT_NEAR(third.first().left - o.x(),
                LineLeft(Name, 0.5, 8.5, third.first().right - third.first().left), kTol);
    EXPECT_TRUE(wordsOf(words, QStringLiteral("三先生")).isEmpty());
}

TEST_F(LabelPrinting, CancelledDialogPrintsNothingAndSaysSo) {
    addContact(1, QStringLiteral("甲"));
    // Read when a dialog opens, so both print commands below are refused.
    acceptPrinter = false;
    form_print form;
    form.Chk_Contact_Name->click();
    form.Cmd_Print->click();
    EXPECT_EQ(form.lbl_status->text(), QStringLiteral("打印已取消"));
    EXPECT_FALSE(QFile::exists(pdf));
    form.Cmd_PrintTest->click();
    EXPECT_EQ(form.lbl_status->text(), QStringLiteral("打印已取消"));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(LabelPrinting, PrinterErrorIsReportedAndNoProgressSaysDone) {
    addContact(1, QStringLiteral("甲"));
    // The folder does not exist, so the file cannot be created: the dialog is accepted and the run
    // fails afterwards.
    pdf = dir.filePath(QStringLiteral("no such folder/labels.pdf"));
    form_print form;
    form.Chk_Contact_Name->click();
    form.Cmd_Print->click();
    EXPECT_EQ(form.lbl_status->text(), QStringLiteral("打印出错，标签没有全部打印"));
    ASSERT_EQ(dialogs.helpTexts.size(), 1);
    EXPECT_TRUE(dialogs.helpTexts.first().contains(QStringLiteral("Err_printlabel")));
}

TEST_F(LabelPrinting, NoMarkedContactNoDialogNoOutput) {
    addContact(1, QStringLiteral("甲"), {}, false);
    form_print form;
    form.Chk_Contact_Name->click();
    form.Cmd_Print->click();
    // acceptPrinter is still true, so a print dialog would have been counted: the form finds out
    // that nobody is marked before it asks for a printer.
    EXPECT_EQ(printDialogs, 0);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(form.lbl_status->text(), QStringLiteral(" "));
}

TEST_F(LabelPrinting, OpenRunsTheDialogModally) {
    // The fixture's handler rejects this dialog at once, as it is no QPrintDialog, so the call
    // returns.
    form_print::Open(nullptr);
    EXPECT_EQ(dialogs.execLog, QList<QString>{QStringLiteral("form_print")});
}

} // namespace

TEST(LabelCut, KeepsTheLongestFittingBeginningAndNeverSplitsAPair) {
    QFont font = PrintFont();
    const QFontMetricsF metrics(font);
    // The two characters in the middle take a surrogate pair each: 2 + 4 + 2 = 8 QChars for six
    // characters.
    const QString text =
        QStringLiteral("ab") + QString::fromUcs4(U"\U00020000\U00020001") + QStringLiteral("cd");
    EXPECT_EQ(CutToWidth(text, metrics, 1e6), text);
    EXPECT_EQ(CutToWidth(text, metrics, 0), QString());
    // Half-unit steps from nothing to just below the full width move the cut through the whole
    // text, pairs included.
    for (double room = 0; room < metrics.horizontalAdvance(text); room += 0.5) {
        // No advance of this text is negative, so a width left unset would fail the comparison
        // below.
        double width = -1;
        const QString cut = CutToWidth(text, metrics, room, &width);
        EXPECT_LE(metrics.horizontalAdvance(cut), room);
        EXPECT_EQ(width, metrics.horizontalAdvance(cut)); // the width of what is drawn
        EXPECT_TRUE(text.startsWith(cut));
        // A high surrogate at the end would be half a character.
        EXPECT_FALSE(!cut.isEmpty() && cut.back().isHighSurrogate()) << room;
        // One more character would not fit.
        if (cut.size() < text.size()) {
            // Measures the next whole character: after "ab" the cut has size 2 and a pair follows,
            // so 4 QChars are taken, not 3.
            const qsizetype next = cut.size() + (text.at(cut.size()).isHighSurrogate() ? 2 : 1);
            EXPECT_GT(metrics.horizontalAdvance(text.left(next)), room);
        }
    }
}
