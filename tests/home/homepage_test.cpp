/*
 * Drives the home page and the import page through the page registry, against a private team
 * database and with fakes for the dialogs, clock and browser. HomePageTest registers the real home
 * forms in a registry its base class has emptied, and a test adds fake forms under the ids the
 * home page looks up. Shown pages come up through G_VIEW, links are mostly clicked by calling
 * lbl_com_Click, and the effects are read back from the fakes, the member list and the database.
 * Scope, captions, history and loaded settings are globals shared with the code under test, so the
 * order matters: settings are written before the first showing, and the registry is reset before
 * the home forms are registered again.
 */
#include "core/dispatcher.h"
#include "home/form_dataio.h"
#include "home/form_index.h"
#include "home/homepage.h"
#include "home/memberdeletion.h"
#include "home/registerhome.h"
#include "home_fixture.h"
#include "platform/db/comerror.h"
#include "platform/grid/adodc.h"
#include "support/outsidecopy.h"

#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

// The list form of the opportunity pages, recording its View calls.
class FakeOppList : public PageWidget<ListViewForm> {
public:
    explicit FakeOppList(QWidget* parent)
        : PageWidget(parent, FormId::form_opp_all, 12600, 4410) {}
    // Joins all seven arguments with bars, so one string comparison checks a whole call. The date
    // is written with its time, which shows that a page gets midnight and not the moment of the
    // click: page 47 without a condition gives "47||0|2024-5-7 0:00|0|0|".
    void View(int pPageNo, const QString& pStrCondition, int pRecordID, const QDateTime& pDate,
              int pRelatedPage, int pSelectScope, const QString& pEmail) override {
        // Chained arg calls fill the lowest marker left, also inside text already inserted, so a
        // condition containing something like "%3" would be garbled. The conditions used here hold
        // no percent sign.
        views << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                     .arg(pPageNo)
                     .arg(pStrCondition)
                     .arg(pRecordID)
                     .arg(pDate.toString(QStringLiteral("yyyy-M-d H:mm")))
                     .arg(pRelatedPage)
                     .arg(pSelectScope)
                     .arg(pEmail);
    }
    QStringList views;
};

// A top bar offering the keyword search.
class FakeTopBar : public PageWidget<PageForm>, public HomePageSearchTarget {
public:
    FakeTopBar(QWidget* parent, FormId id)
        : PageWidget(parent, id, 12600, 600) {}
    // Keeps the keyword exactly as passed, blanks included, so a test can tell whether the home
    // page trimmed it.
    void Home_Page_Search(const QString& pStr) override { searched << pStr; }
    QStringList searched;
};

// A list form holding a data control bound to the team database.
class FakeBoundList : public PageWidget<ListViewForm> {
public:
    // Opens its recordset already while being built, so a test only has to request the form to
    // have a data control that holds the database.
    explicit FakeBoundList(QWidget* parent)
        : PageWidget(parent, FormId::form_acc_all, 12600, 4410) {
        adodc = new Adodc(this);
        adodc->setConnectionString(g_ConnString);
        adodc->setRecordSource(QStringLiteral("SELECT * FROM accounts"));
        // Comes after the connection string and the record source, which it needs to open the
        // recordset.
        adodc->refresh();
    }
    void View(int, const QString&, int, const QDateTime&, int, int, const QString&) override {}
    Adodc* adodc;
};

// A related form letting its data control go itself.
class FakeRelated : public PageWidget<PageForm>, public DataControlForm {
public:
    // The log is borrowed and must outlive every Close_Adodc call. It is a local of the test, gone
    // before ~HomeTest clears the registry, so the destructor of this form must not touch it.
    FakeRelated(QWidget* parent, FormId id, QStringList* log)
        : PageWidget(parent, id, 12600, 4410)
        , m_log(log) {}
    // Logs the object name, which the compacting test expects to be the name of the form id, such
    // as "form_acc_related".
    void Close_Adodc() override { *m_log << objectName(); }

private:
    QStringList* m_log;
};

class HomePageTest : public HomeTest {
protected:
    // The base constructor has already emptied the registry and the scope. The captions are set
    // before a form can be built, because the link and search option texts the tests expect
    // contain these words.
    HomePageTest() {
        g_OppCaption = QStringLiteral("项目机会");
        g_AccCaption = QStringLiteral("客户单位");
        g_ConCaption = QStringLiteral("联系人");
        g_SchCaption = QStringLiteral("日程安排");
        g_DocCaption = QStringLiteral("文档");
        RegisterHomeForms(pageForms());
    }
    // Gets the page without showing it, which lets a test look at its state before the first
    // showing. A form of another type under this id would throw std::bad_cast and fail the test.
    form_index& home() { return dynamic_cast<form_index&>(*pageForms().form(FormId::form_index)); }
    // Shows the page through G_VIEW as page 1, with the scope held by the globals at that moment,
    // so the work tied to a showing runs too. Calling it again makes a later showing of the same
    // page.
    form_index& shownHome() {
        G_VIEW(view_mode::Record, 1, QString(), 0, TodayDate(), 0, g_SelectScope, g_SelectEmail);
        return home();
    }
    static QStringList rows(const QTreeWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            texts << QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join(
                         u'|') +
                         (item->checkState(0) == Qt::Checked ? QStringLiteral("|ticked")
                                                             : QString());
        }
        return texts;
    }
    // The column name goes into the SQL text because a placeholder can stand only for a value; the
    // rest is bound in the order of the question marks. An UPDATE adds no row, so the setting must
    // already exist or the call changes nothing.
    void setting(const QString& type, const QString& key, const QString& column,
                 const Variant& value) {
        db()->execute(QStringLiteral("UPDATE setting SET %1 = ? WHERE set_type = ? AND set_key = ?")
                          .arg(column),
                      {value, type, key});
    }
    // Delivers the event at once, without a real pointer. The plain QEvent carries just its type,
    // so a handler that read a position from it would not work here.
    static void hover(QWidget* w, QEvent::Type type) {
        QEvent e(type);
        QCoreApplication::sendEvent(w, &e);
    }
};

// Clicks each statistic link and checks the page number, the caption, the history entry and the
// arguments the page receives.
TEST_F(HomePageTest, StatisticLinksOpenTheirPageForTodayAndTheCurrentScope) {
    pageForms().add<FormId::form_opp_all, FakeOppList>();
    form_index& page = shownHome();
    auto* opp = dynamic_cast<FakeOppList*>(pageForms().form(FormId::form_opp_all));
    // Scope and clock change after the home page was shown, so the expected views come out right
    // only if a link reads both at the click.
    g_SelectScope = 1;
    g_SelectEmail = QStringLiteral("li@team.cn");
    clock.set(QDateTime(QDate(2024, 5, 7), QTime(23, 59), Qt::UTC)); // the date of the click

    struct Link {
        int index;
        int page;
        const char* caption;
    };
    // Three runs of seven links. Within a run the page rises by 3 from link to link, and each run
    // starts one page lower: links 40, 47 and 54 open pages 47, 46 and 45.
    const QList<Link> links = {
        {40, 47, "新增的项目机会"}, {41, 50, "跟进的项目机会"}, {42, 53, "结束的项目机会"},
        {43, 56, "新增的客户单位"}, {44, 59, "跟进的客户单位"}, {45, 62, "新增的联系人"},
        {46, 65, "跟进的联系人"},   {47, 46, "新增的项目机会"}, {48, 49, "跟进的项目机会"},
        {49, 52, "结束的项目机会"}, {50, 55, "新增的客户单位"}, {51, 58, "跟进的客户单位"},
        {52, 61, "新增的联系人"},   {53, 64, "跟进的联系人"},   {54, 45, "新增的项目机会"},
        {55, 48, "跟进的项目机会"}, {56, 51, "结束的项目机会"}, {57, 54, "新增的客户单位"},
        {58, 57, "跟进的客户单位"}, {59, 60, "新增的联系人"},   {60, 63, "跟进的联系人"},
    };
    QStringList expectedViews;
    for (const Link& l : links) {
        SCOPED_TRACE(l.index);
        EXPECT_EQ(home_page::StatisticPage(l.index), l.page);
        EXPECT_EQ(page.lbl_com(l.index)->text(), QString::fromUtf8(l.caption));
        // Taken anew for each link, since every built page adds one entry and the next link must
        // be measured from there.
        const int entries = g_History.ListCount;
        page.lbl_com_Click(l.index);
        // The opportunity pages are built here; the account and contact pages are not yet.
        const bool built = l.page <= 53;
        EXPECT_EQ(g_History.ListCount, entries + (built ? 1 : 0));
        if (built) {
            // The page lists the chosen member's records only, as its top bar says.
            expectedViews << QStringLiteral("%1| WHERE opp_e_email='li@team.cn'|0|2024-5-7 "
                                            "0:00|0|1|li@team.cn")
                                 .arg(l.page);
            EXPECT_EQ(g_History.c_PageNo, l.page);
        }
    }
    // Compared once after the loop, so a surplus or misplaced call shows up as well. Nine of the
    // links lead to opportunity pages, 45 to 53, and give nine entries.
    EXPECT_EQ(opp->views, expectedViews);
    // The home page itself never changes the scope.
    EXPECT_EQ(g_SelectScope, 1);

    // The whole team: no condition.
    g_SelectScope = 0;
    g_SelectEmail.clear();
    opp->views.clear();
    page.lbl_com_Click(40);
    EXPECT_EQ(opp->views, QStringList{QStringLiteral("47||0|2024-5-7 0:00|0|0|")});
}

TEST_F(HomePageTest, FirstShowingRevealsItsControlsAndReadsTheSettingsOnce) {
    // The line break, the trailing blank and the blanks around the address below would be lost by
    // trimming, so they show that the values are stored untouched.
    setting("mail", "signature", "set_description", QStringLiteral("张三\r\n销售部 "));
    setting("website", "se", "set_value", QStringLiteral(" https://www.so.com/s?q= "));
    db()->execute(
        QStringLiteral("DELETE FROM setting WHERE set_type='website' AND set_key='se_map'"));
    form_index& page = home();
    // isVisibleTo asks whether the control would show if the page did. isVisible would be false
    // for every control here, as the page itself is still hidden.
    EXPECT_FALSE(page.lbl_search->isVisibleTo(&page));
    EXPECT_FALSE(page.fra_today->isVisibleTo(&page));
    EXPECT_TRUE(page.lbl_com(37)->isVisibleTo(&page));

    shownHome();

    for (QWidget* w : std::initializer_list<QWidget*>{
             page.Img_logo, page.lbl_search, page.lbl_key, page.txt_search, page.cmd_search,
             page.fra_month, page.fra_week, page.Fra_day, page.fra_today, page.lbl_background[3],
             page.opt_search[5]})
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_FALSE(page.Img_logo->pixmap().isNull());
    // Taken as the settings hold them; a missing row reads " ".
    EXPECT_EQ(g_MailSignature, QStringLiteral("张三\r\n销售部 "));
    EXPECT_EQ(g_SearchUrl, QStringLiteral(" https://www.so.com/s?q= "));
    EXPECT_EQ(g_MapUrl, QStringLiteral(" "));
    QStringList captions;
    for (QRadioButton* o : page.opt_search)
        captions << o->text();
    EXPECT_EQ(captions,
              (QStringList{"联系人", "客户单位", "项目机会", "日程安排", "互联网", "文档"}));
    EXPECT_TRUE(page.opt_search[0]->isChecked());
    EXPECT_TRUE(page.opt_search[4]->font().bold());

    // Later showings select the contact search again and keep the text; settings stay loaded.
    page.opt_search[3]->click();
    page.txt_search->setText(QStringLiteral("报价"));
    // A value unlike the loaded one, so that reading the settings a second time would change
    // g_MailSignature and be noticed.
    setting("mail", "signature", "set_description", QStringLiteral("changed"));
    shownHome();
    EXPECT_TRUE(page.opt_search[0]->isChecked());
    EXPECT_EQ(page.txt_search->text(), QStringLiteral("报价"));
    EXPECT_EQ(g_MailSignature, QStringLiteral("张三\r\n销售部 "));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(HomePageTest, TheUpdateNoticeComesWhileItsFlagIsOne) {
    struct Case {
        Variant flag; // Null: no settings row
        ui::Answer answer;
        bool notice;
        const char* flagAfter;
    };
    // The flag is compared without its blanks, so " 1 " counts as one. Only Ok resets it to "0"
    // and opens the download page; after Cancel the text stays as it was, blanks included, and the
    // notice can come again.
    const QList<Case> cases = {
        {QStringLiteral("1"), ui::Answer::Ok, true, "0"},
        {QStringLiteral(" 1 "), ui::Answer::Cancel, true, " 1 "},
        {QStringLiteral("0"), ui::Answer::Ok, false, "0"},
        {QStringLiteral("2"), ui::Answer::Ok, false, "2"},
        {Variant(), ui::Answer::Ok, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag.str().toStdString());
        // Drops the home page of the previous case, so that this showing is a first one again. The
        // forms have to be registered anew because the reset empties the registry.
        resetPages();
        RegisterHomeForms(pageForms());
        dialogs.messages.clear();
        urls.opened.clear();
        // Assigned, not appended: a case without a notice leaves its answer unused, and it must
        // not reach the next case.
        dialogs.answers = {c.answer};
        // The case without a row stands last in the table, because the UPDATE in setting could not
        // bring the deleted row back for a case after it.
        if (c.flag.isNull())
            db()->execute(QStringLiteral(
                "DELETE FROM setting WHERE set_type='software' AND set_key='date_upgrade'"));
        else
            setting("software", "date_upgrade", "set_visible", c.flag);

        shownHome();

        // An assertion that ends the test, since the checks below index the first message.
        ASSERT_EQ(dialogs.messages.size(), c.notice ? 1 : 0);
        if (c.notice) {
            EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Varnel周报汇总软件")));
            EXPECT_EQ(dialogs.messages[0].buttons, ui::Buttons::OkCancel);
            EXPECT_EQ(dialogs.messages[0].icon, ui::Icon::None);
        }
        const bool opened = c.notice && c.answer == ui::Answer::Ok;
        EXPECT_EQ(urls.opened, opened
                                   ? QList<QUrl>{QUrl("https://www.varnel-soft.example/download/")}
                                   : QList<QUrl>{});
        if (c.flagAfter) {
            EXPECT_EQ(db()->scalar(QStringLiteral("SELECT set_visible FROM setting WHERE "
                                                  "set_type='software' AND set_key='date_upgrade'"))
                          .str(),
                      QString::fromUtf8(c.flagAfter));
        }
    }
}

TEST_F(HomePageTest, TheMemberListShowsEveryImportedMemberUnticked) {
    form_index& page = shownHome();
    // Set before the first import, which needs the reader program to read the queued file.
    page.importReader = MemberFileReader(readerProgram());
    EXPECT_EQ(page.lv_today->topLevelItemCount(), 0);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());

    queueMemberFile(QStringLiteral("zhang@team.cn"), QStringLiteral("张三"),
                    QStringLiteral("销售部经理"), QStringLiteral("华北区周报"));
    // The click takes the queued path as the file dialog's answer, imports the file and refreshes
    // the list, so no reload is needed before the rows are compared.
    page.lbl_com_Click(home_page::ImportMember);
    queueMemberFile(QStringLiteral("li@team.cn"), QStringLiteral("李四"),
                    QStringLiteral("市场部专员"), QStringLiteral("华东区周报"));
    page.lbl_com_Click(home_page::ImportMember);
    ASSERT_TRUE(dialogs.helpTexts.isEmpty()) << dialogs.helpTexts.join(u'\n').toStdString();

    EXPECT_EQ(rows(page.lv_today), (QStringList{"zhang@team.cn|张三|销售部经理|华北区周报",
                                                "li@team.cn|李四|市场部专员|华东区周报"}));
    // A row with Null texts shows empty cells.
    addMember(QStringLiteral("null@team.cn"), Variant(), Variant(), Variant(), false);
    // The row was written straight to the database, behind the page's back, so the list has to be
    // reloaded by hand.
    page.List_Employee();
    EXPECT_EQ(page.lv_today->topLevelItem(2)->text(0), QStringLiteral("null@team.cn"));
    // Three empty cells leave just their three separators.
    EXPECT_EQ(rows(page.lv_today).last(), QStringLiteral("null@team.cn|||"));
    QStringList headers;
    for (int c = 0; c < 4; ++c)
        headers << page.lv_today->headerItem()->text(c);
    EXPECT_EQ(headers, (QStringList{"ID", "姓名", "部门职务", "主题"}));
    EXPECT_TRUE(page.CheckedEmails().isEmpty());
    // The name column has room for a name with its title, and all columns fit the list.
    EXPECT_GT(page.lv_today->columnWidth(1),
              page.lv_today->fontMetrics().horizontalAdvance(QStringLiteral("张伟（销售经理）")));
    int total = 0;
    for (int c = 0; c < 4; ++c)
        total += page.lv_today->columnWidth(c);
    // Wider columns would not fit the viewport and would make the list scroll sideways.
    EXPECT_LE(total, page.lv_today->viewport()->width());
}

TEST_F(HomePageTest, DeletingTheTickedMemberReloadsTheListAndCompacts) {
    addMember(QStringLiteral("zhang@team.cn"));
    addMember(QStringLiteral("li@team.cn"), QStringLiteral("李四"));
    // Gives the file free pages beforehand; without them a count of zero after the deletion would
    // say nothing about compacting.
    makeFreePages();
    form_index& page = shownHome();
    page.lv_today->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(page.CheckedEmails(), QStringList{"li@team.cn"});

    // Raises two messages: the question first, then the completion text that ends with the
    // database path.
    page.lbl_com_Click(home_page::DeleteMembers);

    EXPECT_EQ(rows(page.lv_today), QStringList{"zhang@team.cn|张三|销售部经理|华北区周报"});
    // Counts the member's rows in all 17 member tables, so a table left out of the deletion shows
    // up by name. The next check proves that the other member kept one row in each.
    EXPECT_EQ(rowsOf(QStringLiteral("li@team.cn")), everyTable(0));
    EXPECT_EQ(rowsOf(QStringLiteral("zhang@team.cn")), everyTable(1));
    EXPECT_EQ(freePages(), 0);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[1].text.endsWith(team.path()));

    // "No": the ticks stay and nothing changes.
    page.lv_today->topLevelItem(0)->setCheckState(0, Qt::Checked);
    dialogs.answers = {ui::Answer::No};
    page.lbl_com_Click(home_page::DeleteMembers);
    EXPECT_EQ(rows(page.lv_today), QStringList{"zhang@team.cn|张三|销售部经理|华北区周报|ticked"});
    EXPECT_EQ(rowsOf(QStringLiteral("zhang@team.cn")), everyTable(1));
}

// Checks that compacting makes the open pages release the database first, in a fixed order, and
// that the file really shrinks to no free pages.
TEST_F(HomePageTest, CompactingLetsThePagesDataControlsGoInOrder) {
    QStringList closed;
    pageForms().add<FormId::form_acc_all, FakeBoundList>();
    pageForms().add<FormId::form_sch_related, FakeRelated>([&closed](QWidget* host) {
        return std::make_unique<FakeRelated>(host, FormId::form_sch_related, &closed);
    });
    pageForms().add<FormId::form_acc_related, FakeRelated>([&closed](QWidget* host) {
        return std::make_unique<FakeRelated>(host, FormId::form_acc_related, &closed);
    });
    // The forms must exist before compacting for their controls to be released. They are built as
    // form_acc_all, form_sch_related, form_acc_related, while the expected order has the last two
    // swapped, so it is not the order of building.
    auto* list = dynamic_cast<FakeBoundList*>(pageForms().form(FormId::form_acc_all));
    pageForms().form(FormId::form_sch_related);
    pageForms().form(FormId::form_acc_related);
    // The bound list has no Close_Adodc to log from, so its release is observed through the signal
    // of its data control.
    QObject::connect(list->adodc, &Adodc::recordsetChanged,
                     [&] { closed << QStringLiteral("form_acc_all"); });
    ASSERT_TRUE(list->adodc->recordset()->isOpen());
    addMember(QStringLiteral("a@team.cn"));
    makeFreePages();

    home().Compress_Data();

    EXPECT_EQ(closed, (QStringList{"form_acc_all", "form_acc_related", "form_sch_related"}));
    EXPECT_FALSE(list->adodc->recordset()->isOpen());
    EXPECT_EQ(freePages(), 0);
    // One message only: called directly, compacting asks no question first.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("删除数据完成,同时完成了数据库压缩的操作") + team.path());
}

TEST_F(HomePageTest, TheOtherLinksAndTheLogo) {
    form_index& page = shownHome();
    const int entries = g_History.ListCount;
    QStringList log;
    // The dialog is a replaceable function. This one captures locals of the test by reference, so
    // it has to be taken out again before the test ends.
    InterfaceSettingsDialog() = [&](QWidget* owner) {
        log << QStringLiteral("settings over ") + owner->objectName();
    };

    // Only one of the three links opens the settings dialog, so the log holds one entry; none of
    // them adds a history entry, a message or a file dialog.
    for (int index : {38, 39, 36})
        page.lbl_com_Click(index);
    EXPECT_EQ(log, QStringList{"settings over " + page.window()->objectName()});
    EXPECT_EQ(g_History.ListCount, entries);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.fileCaptions.isEmpty());

    // The logo is clicked with a press and a release sent straight to it, both at a point inside
    // the label.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page.Img_logo, &press);
    QCoreApplication::sendEvent(page.Img_logo, &release);
    EXPECT_EQ(urls.opened, QList<QUrl>{QUrl("https://www.varnel-soft.example/")});

    InterfaceSettingsDialog() = nullptr;
}

// A link's click reports what went wrong in it, of whatever kind, under the home page's tag.
TEST_F(HomePageTest, AFailedLinkClickIsReported) {
    form_index& page = shownHome();
    // One error of the program's own type and one plain standard exception, so a handler that
    // caught only ComError would let the second escape the click.
    const std::pair<const char*, std::function<void()>> failures[] = {
        {"数据库已被替换", [] { throw ComError(-2147467259, QStringLiteral("数据库已被替换")); }},
        {"out of memory", [] { throw std::runtime_error("out of memory"); }},
    };
    for (const auto& [text, fail] : failures) {
        SCOPED_TRACE(text);
        // Each round must find only its own report. value(0) below gives an empty string when
        // there is none, so the check fails without reading past the list.
        dialogs.helpTexts.clear();
        InterfaceSettingsDialog() = [&](QWidget*) { fail(); };
        page.lbl_com_Click(home_page::InterfaceSettings);
        EXPECT_EQ(dialogs.reportTags(), QStringList{"Index lbl_com_Click"});
        EXPECT_TRUE(dialogs.helpTexts.value(0).contains(QString::fromUtf8(text)));
    }
    InterfaceSettingsDialog() = nullptr;
}

TEST_F(HomePageTest, HoveringALinkLightsItAloneAndLeavingItPutsItToRest) {
    form_index& page = shownHome();
    // The resting background of the statistic links, compared again after the pointer has left.
    const QColor green(215, 230, 196);
    const auto background = [&](int i) {
        return page.lbl_com(i)->palette().color(QPalette::Window);
    };

    hover(page.lbl_com(41), QEvent::Enter);
    EXPECT_EQ(page.HighlightedLink(), 41);
    EXPECT_NE(background(41), green);
    EXPECT_EQ(page.lbl_com(41)->palette().color(QPalette::WindowText), QColor(Qt::white));
    // Leave comes before the next Enter, as when the pointer moves from link to link. Link 41 must
    // be back to green while 35 is lit, and 0 stands for no lit link.
    hover(page.lbl_com(41), QEvent::Leave);
    hover(page.lbl_com(35), QEvent::Enter);
    EXPECT_EQ(page.HighlightedLink(), 35);
    EXPECT_EQ(background(41), green);
    hover(page.lbl_com(35), QEvent::Leave);
    EXPECT_EQ(page.HighlightedLink(), 0);
    EXPECT_EQ(background(35), green);

    hover(page.lbl_com(37), QEvent::Enter); // the import links stay blue on white
    EXPECT_EQ(page.HighlightedLink(), 0);
    EXPECT_EQ(page.lbl_com(37)->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

TEST_F(HomePageTest, EnterSearchesWithTheSelectedOption) {
    // The factory supplies the form id, because the same fake class serves as the contact and as
    // the account top bar.
    pageForms().add<FormId::form_con_top, FakeTopBar>(
        [](QWidget* host) { return std::make_unique<FakeTopBar>(host, FormId::form_con_top); });
    pageForms().add<FormId::form_acc_top, FakeTopBar>(
        [](QWidget* host) { return std::make_unique<FakeTopBar>(host, FormId::form_acc_top); });
    g_SearchUrl = QStringLiteral("https://www.baidu.com/s?wd=");
    form_index& page = shownHome();
    // The blanks tell the two kinds of search apart: the top bars get the text as typed, while the
    // web search drops the blanks and percent-encodes the rest as UTF-8.
    page.txt_search->setText(QStringLiteral(" 华为 "));

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // No option has been clicked yet, so Enter uses the contact search that the showing selected.
    QCoreApplication::sendEvent(page.txt_search, &enter);
    page.opt_search[1]->click();
    page.cmd_search->click();
    page.opt_search[4]->click();
    page.cmd_search->click();
    page.opt_search[2]->click(); // the opportunity top bar is not built yet: nothing happens
    page.cmd_search->click();

    auto* contacts = dynamic_cast<FakeTopBar*>(pageForms().existing(FormId::form_con_top));
    auto* accounts = dynamic_cast<FakeTopBar*>(pageForms().existing(FormId::form_acc_top));
    // A top bar that is missing or of another type makes the cast null, and the test stops here
    // before using it.
    ASSERT_TRUE(contacts && accounts);
    EXPECT_EQ(contacts->searched, QStringList{" 华为 "});
    EXPECT_EQ(accounts->searched, QStringList{" 华为 "});
    EXPECT_EQ(urls.opened,
              QList<QUrl>{QUrl::fromEncoded("https://www.baidu.com/s?wd=%E5%8D%8E%E4%B8%BA")});
    EXPECT_EQ(page.txt_search->text(), QStringLiteral(" 华为 "));
}

TEST_F(HomePageTest, TheImportPageRevealsItselfAndImportsIntoTheHomeList) {
    auto& io = dynamic_cast<form_dataio&>(*pageForms().form(FormId::form_dataio));
    EXPECT_FALSE(io.Cmd_Upgrade->isVisibleTo(&io));
    // The reader is set on the home page although the import starts from the import page, whose
    // button relies on it.
    home().importReader = MemberFileReader(readerProgram());
    queueMemberFile(QStringLiteral("new@team.cn"), QStringLiteral("新人"), QStringLiteral("销售部"),
                    QStringLiteral("第一周"));

    G_VIEW(view_mode::Record, 44, QString(), 0, TodayDate(), 0, 0, QString());

    ASSERT_TRUE(io.isVisible());
    for (QWidget* w : io.findChildren<QWidget*>())
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    // These four buttons open no file dialog, so the single caption counted further down comes
    // from Cmd_Upgrade alone.
    for (QPushButton* b : {io.Cmd_Backup, io.Cmd_Restore, io.cmd_Input_Model, io.cmd_Output_Model})
        b->click();
    EXPECT_TRUE(dialogs.fileCaptions.isEmpty());
    io.Cmd_Upgrade->click();
    EXPECT_EQ(dialogs.fileCaptions.size(), 1);
    // The hidden home page's member list follows the import.
    EXPECT_FALSE(home().isVisible());
    EXPECT_EQ(rows(home().lv_today), QStringList{"new@team.cn|新人|销售部|第一周"});
    EXPECT_TRUE(io.isVisible());
}

// The team database replaced or removed under the program: a member deletion is refused with
// one message that says to restart, nothing is written to either file, and the member list
// keeps showing the members still stored, the tick too.
enum class PutBack { Removed, BackupMovedIn, BackupCopiedOver, BackupCopiedKeepingTimes };

// Uses WithParamInterface because HomePageTest already derives from ::testing::Test; TestWithParam
// would bring in a second Test base.
class RefusedDeletionTest : public HomePageTest, public ::testing::WithParamInterface<PutBack> {};

TEST_P(RefusedDeletionTest, KeepsTheMembersListedAndSaysSoOnce) {
    const QString backup = team.path() + QStringLiteral(".backup");
    addMember(QStringLiteral("zhang@team.cn"));
    // Copied before the second member is added, so a list reloaded from the put-back file could
    // not match the two rows shown.
    ASSERT_TRUE(QFile::copy(team.path(), backup));
    addMember(QStringLiteral("li@team.cn"), QStringLiteral("李四"));
    // Folded into the file, which then differs from the backup.
    db()->scalar(QStringLiteral("PRAGMA wal_checkpoint"));
    form_index& page = shownHome();
    // A page's data control holds a connection, as the program always has one open.
    const std::shared_ptr<Connection> held = db();
    // Runs a query on the held connection, so it has read the two-member database before the file
    // is changed under it.
    ASSERT_EQ(held->scalar(QStringLiteral("SELECT COUNT(*) FROM employees")).toLong(), 2);
    page.lv_today->topLevelItem(1)->setCheckState(0, Qt::Checked);
    // Taken after ticking, so the later comparison also covers the tick.
    const QStringList shown = rows(page.lv_today);
    ASSERT_EQ(shown.size(), 2);
    // Read before the switch, because moving the backup in leaves nothing at its old path.
    const QByteArray backupBytes = [&] {
        QFile f(backup);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    switch (GetParam()) {
    case PutBack::Removed:
        ASSERT_TRUE(QFile::remove(team.path()));
        break;
    case PutBack::BackupMovedIn:
        // std::rename replaces an existing target on POSIX systems, whereas QFile::rename refuses
        // when the new name is taken.
        ASSERT_TRUE(std::rename(QFile::encodeName(backup).constData(),
                                QFile::encodeName(team.path()).constData()) == 0);
        break;
    case PutBack::BackupCopiedOver:
    case PutBack::BackupCopiedKeepingTimes:
        waitForNextFileTime(team.path());
        // Both copy cases overwrite the file in place and differ only in the last argument, true
        // for BackupCopiedKeepingTimes; the same report is expected from both.
        ASSERT_TRUE(
            copyInPlace(backup, team.path(), GetParam() == PutBack::BackupCopiedKeepingTimes));
        break;
    }
    // Whatever the showing left behind goes, so the counts below belong to the deletion alone.
    dialogs.messages.clear();
    dialogs.helpTexts.clear();

    runAsUserAction([&] { page.lbl_com_Click(home_page::DeleteMembers); });

    EXPECT_EQ(rows(page.lv_today), shown);
    ASSERT_EQ(dialogs.helpTexts.size(), 1);
    // The report names what happened: deleted, replaced by another file, or rewritten by another
    // program, the last for both copy cases.
    EXPECT_TRUE(dialogs.helpTexts[0].contains(
        GetParam() == PutBack::Removed         ? QStringLiteral("被删除了")
        : GetParam() == PutBack::BackupMovedIn ? QStringLiteral("被另一个文件替换了")
                                               : QStringLiteral("被另一个程序改写了")))
        << dialogs.helpTexts[0].toStdString();
    EXPECT_TRUE(dialogs.helpTexts[0].contains(QStringLiteral("出错编号:DeleteEmployeeData ")));
    EXPECT_TRUE(dialogs.helpTexts[0].contains(QStringLiteral("重新启动程序")));
    ASSERT_EQ(dialogs.messages.size(), 1); // the question, never 删除数据完成
    EXPECT_EQ(dialogs.messages[0].text, member_deletion::ConfirmText());
    // After a removal no file is left to compare. In the other cases equal bytes prove that the
    // refused deletion wrote nothing into the file put in place.
    if (GetParam() != PutBack::Removed) {
        QFile file(team.path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), backupBytes);
    }
}

// Runs the test once per value. With no name generator the runs are numbered in this order, so the
// suffix /0 is Removed and /3 is BackupCopiedKeepingTimes; inserting a value shifts the numbers
// after it.
INSTANTIATE_TEST_SUITE_P(PutBack, RefusedDeletionTest,
                         ::testing::Values(PutBack::Removed, PutBack::BackupMovedIn,
                                           PutBack::BackupCopiedOver,
                                           PutBack::BackupCopiedKeepingTimes));

} // namespace
