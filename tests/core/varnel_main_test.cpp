/*
 * Drives the main window through its toolbar, history, resizing and status bar, and checks the
 * forms and globals it leaves behind. The fixture resets the shared page state, a test registers
 * the fake or real page forms it needs, and load() then builds the window over fake settings.
 * Clicks and G_VIEW change the current page, and the history entries carry the selection back and
 * forth; the fakes write their calls to a log whose text the tests compare. Lengths in those calls
 * are twips, 15 to the pixel, while widget sizes are pixels.
 */
#include "app/registration.h"
#include "core/dispatcher.h"
#include "core/varnel_main.h"
#include "fake_pages.h"
#include "support/fakes.h"
#include "support/qt_printers.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QStatusBar>
#include <QToolBar>
#include <gtest/gtest.h>
#include <map>

namespace {

// Stands in for the database settings with eight toolbar rows, account being the one whose last
// field is 0, which keeps its button off the toolbar. The window owns this object, so the count of
// InitColObj calls is kept in an int of the fixture, reached through a pointer that must outlive
// the window.
class FakeSettings final : public MainWindowSettings {
public:
    explicit FakeSettings(int* colObjLoads)
        : m_loads(colObjLoads) {}
    void InitColObj() override { ++*m_loads; }
    QList<ToolbarRow> ToolbarRows() override {
        return {{QStringLiteral("back"), QStringLiteral("后退"), 1},
                {QStringLiteral("forward"), QStringLiteral("前进"), 1},
                {QStringLiteral("sepline1"), QStringLiteral("分隔线"), 1},
                {QStringLiteral("pp"), QStringLiteral("首页"), 1},
                {QStringLiteral("opportunity"), QStringLiteral("项目"), 1},
                {QStringLiteral("account"), QStringLiteral("客户"), 0},
                {QStringLiteral("contact"), QStringLiteral("联系人"), 1},
                {QStringLiteral("help"), QStringLiteral("帮助"), 1}};
    }
    QList<ToolbarRow> ObjectCaptions() override {
        return {{QStringLiteral("opportunity"), QStringLiteral("项目"), 0},
                {QStringLiteral("account"), QStringLiteral("客户"), 0}};
    }

private:
    int* m_loads;
};

// A page form as the page subsystems write them.
class TestListForm : public PageWidget<ListViewForm> {
    Q_OBJECT // page forms may carry signals of their own

        public : explicit TestListForm(QWidget* parent)
        : PageWidget(parent, FormId::form_opp_all, 12600, 4410) {}
    void View(int pPageNo, const QString&, int, const QDateTime&, int, int,
              const QString&) override {
        lastPage = pPageNo;
    }
    int lastPage = 0;
    // Separate counters, because showing the form twice must give one FirstShow and two EveryShow
    // calls.
    int firstShows = 0;
    int everyShows = 0;

protected:
    void FirstShow() override { ++firstShows; }
    void EveryShow() override { ++everyShows; }
};

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() { resetPageState(); }
    // The window goes first, while the log, clock and dialogs its forms may use still exist, and
    // only then is the page state cleared of what closing left.
    ~MainWindowTest() override {
        window.reset();
        resetPageState();
    }

    // Builds and loads a new window, then handles the posted events so that tests see the layout
    // settled. Page forms have to be registered before this call.
    varnel_main& load() {
        window = std::make_unique<varnel_main>(std::make_unique<FakeSettings>(&colObjLoads));
        window->Load();
        QCoreApplication::processEvents();
        return *window;
    }
    // Resizes the page area's window to `width` pixels and lets the resize arrive.
    void resizeTo(int width) {
        // Load leaves the window maximized, so it has to return to normal before a width can be
        // set.
        window->showNormal();
        window->resize(width, 700);
        QCoreApplication::processEvents();
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(window->width(), width);
    }
    QStringList toolbarKeys() const {
        QStringList keys;
        for (QAction* a : window->Toolbar1->actions())
            keys << a->objectName();
        return keys;
    }
    PageForm* form(FormId id) { return pageForms().existing(id); }

    FixedClock clock{QDateTime(QDate(2024, 5, 6), QTime(9, 0), Qt::UTC)};
    FakeDialogs dialogs;
    FakeUrlOpener urls;
    PageLog log;
    int colObjLoads = 0;
    // Declared last so that it is destroyed before the members it uses, colObjLoads among them.
    std::unique_ptr<varnel_main> window;
};

TEST_F(MainWindowTest, LoadShowsTheHomePageForTheWholeTeam) {
    registerAllFakes(log);
    // Leftovers of an earlier selection, set so that the checks below prove Load clears them.
    g_SelectScope = 1;
    g_SelectEmail = QStringLiteral("left@over.cn");
    varnel_main& w = load();

    EXPECT_EQ(w.windowTitle(), QStringLiteral("Varnel周报汇总软件3.0"));
    EXPECT_TRUE(w.isMaximized());
    EXPECT_TRUE(w.Loaded());
    EXPECT_EQ(colObjLoads, 1);
    EXPECT_EQ(g_SelectScope, 0);
    EXPECT_EQ(g_SelectEmail, QString());
    EXPECT_EQ(g_History.ListCount, 1);
    EXPECT_EQ(g_History.c_PageNo, 1);
    EXPECT_EQ(g_PageNo, 1);

    PageForm* home = form(FormId::form_index);
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->bShown);
    EXPECT_EQ(home->Left(), g_LeftL);
    EXPECT_EQ(home->Top(), g_LeftT);
    // Starts at 1 to pass over the home form, the only one shown.
    for (int i = 1; i < kFormCount; ++i) {
        ASSERT_NE(form(FormId(i)), nullptr);
        EXPECT_FALSE(form(FormId(i))->bShown);
    }
    EXPECT_TRUE(log.calls.filter(QStringLiteral(".View(")).isEmpty());

    // The hidden row takes no place; the captions come from their rows or the design.
    EXPECT_EQ(toolbarKeys(),
              (QStringList{"back", "forward", "sepline1", "pp", "opportunity", "contact", "help"}));
    EXPECT_EQ(w.Toolbar1->actions().at(4)->text(), QStringLiteral("项目"));
    EXPECT_FALSE(w.Toolbar1->actions().at(4)->icon().isNull());
    EXPECT_EQ(g_OppCaption, QStringLiteral("项目"));
    EXPECT_EQ(g_ConCaption, QStringLiteral("联系人"));
}

TEST_F(MainWindowTest, ResizeLaysOutAndReShowsTheCurrentEntry) {
    registerAllFakes(log);
    load();
    window->Toolbar1->findChild<QAction*>(QStringLiteral("opportunity"))->trigger();
    EXPECT_EQ(g_PageNo, 3);
    EXPECT_TRUE(log.calls.contains(QStringLiteral("form_opp_all.View(3,,0,2024-5-6,0,0,)")));

    // take() empties the log, so the calls read below come from the resize alone.
    log.take();
    resizeTo(1100); // 16500 twips: centred, the left pane at 617.5
    EXPECT_EQ(g_LeftL, 617.5);
    // The main pane stays 2565 twips right of the left pane: 617.5 + 2565 = 3182.5. The narrow
    // layout below has no such margin and puts it at 2565.
    EXPECT_EQ(g_MainL, 3182.5);
    EXPECT_EQ(g_MainT, 645);
    EXPECT_EQ(window->Panel4Width(), 16500 - 7000);
    QStringList calls = log.take();
    EXPECT_TRUE(calls.filter(QStringLiteral(".View(")).isEmpty());
    EXPECT_TRUE(calls.contains(QStringLiteral("form_opp_left.Move(617.5,0)")));
    EXPECT_TRUE(calls.contains(QStringLiteral("form_opp_all.Move(3182.5,645)")));
    EXPECT_TRUE(calls.contains(QStringLiteral("form_opp_detail.Move(3182.5,5060)")));

    // A page shown without an entry (as the keyword search does): the resize returns to the
    // entry's page and hides the other page's forms.
    G_VIEW(2, 12, QStringLiteral(" WHERE acc_name LIKE '%x%'"), 0, g_History.c_Date, 0, 0,
           QString());
    log.take();
    resizeTo(1000); // 15000 twips: the narrow layout
    calls = log.take();
    EXPECT_EQ(g_PageNo, 3);
    EXPECT_TRUE(calls.contains(QStringLiteral("form_opp_all.Move(2565,795)")));
    EXPECT_TRUE(calls.contains(QStringLiteral("form_acc_all.Hide")));
    EXPECT_TRUE(calls.filter(QStringLiteral(".View(")).isEmpty());
}

TEST_F(MainWindowTest, ProgressPicturesAndTheirPanel) {
    load();
    QLabel* panel = window->Panel(3);
    EXPECT_TRUE(panel->isHidden());
    struct Step {
        int total, index;
        int picture;
        bool visible;
    };
    // Order matters, as a finished or overrun step keeps the picture before it. The pictures fit
    // index * 10 / total rounded up: 2 of 17 gives 1.18, so picture 2, while 1 of 10 gives exactly
    // 1.
    const Step steps[] = {
        {17, 1, 1, true}, {17, 2, 2, true},
        {10, 1, 1, true}, {10, 10, 1, false}, // done: hidden, the picture stays
        {4, 5, 1, true},                      // beyond the end: visible with the last picture
    };
    std::map<int, qint64> drawn; // each picture's pixmap, drawn from its SVG once
    for (const Step& s : steps) {
        ShowStatus(s.total, s.index); // through the program's progress seam
        EXPECT_EQ(window->StatusPicture(), s.picture) << s.total << "," << s.index;
        EXPECT_EQ(!panel->isHidden(), s.visible) << s.total << "," << s.index;
        EXPECT_FALSE(panel->pixmap().isNull());
        const qint64 key = panel->pixmap().cacheKey();
        // emplace stores the key only for a picture's first step and otherwise returns the stored
        // one, so a pixmap drawn again for the same picture would fail here.
        EXPECT_EQ(drawn.emplace(s.picture, key).first->second, key) << s.total << "," << s.index;
    }
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());

    // Hides the panel that the last step left visible, so that the call with a zero total can be
    // seen to change nothing.
    ShowStatus(10, 10);
    ShowStatus(0, 0); // reported, not divided; the panel is left as it was
    ASSERT_EQ(dialogs.helpTexts.size(), 1);
    EXPECT_TRUE(dialogs.helpTexts.first().contains(QStringLiteral("ShowStatus 11")));
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(window->StatusPicture(), 1);
}

// A long operation reports every row; what the status bar shows is drawn again only when it
// changes: the panels when the picture shows and when it hides, the picture's place alone for
// each of its ten pictures. Neither the bar nor the window is laid out again: the panels' row
// alone is.
TEST_F(MainWindowTest, ProgressDrawsTheBarOnlyWhenItChanges) {
    load();
    window->showNormal();
    // Shown, laid out and painted, what that posted in turn included.
    for (int i = 0; i < 2; ++i)
        QCoreApplication::processEvents();
    QLabel* panel = window->Panel(3);
    // Paints of `watched`, and those of more than `part` of it.
    struct PaintCounter : QObject {
        QRect part;
        int paints = 0, beyondPart = 0;
        int layouts = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                ++paints;
                // A paint counts as beyond when its rectangle is not wholly inside part. During
                // the first ShowStatus part is still empty, so the paint for showing the panel
                // counts.
                beyondPart += part.contains(static_cast<QPaintEvent*>(event)->rect()) ? 0 : 1;
            }
            // Qt sends LayoutRequest to a widget whose layout must be redone, so a count of zero
            // means no new layout.
            layouts += event->type() == QEvent::LayoutRequest ? 1 : 0;
            return false;
        }
    } bar, picture, whole;
    window->statusBar()->installEventFilter(&bar);
    panel->installEventFilter(&picture);
    window->installEventFilter(&whole);
    for (int i = 1; i <= 1000; ++i) {
        ShowStatus(1000, i);
        // Set anew after each call, since the panel has its place in the bar only once it is
        // shown.
        bar.part = QRect(panel->mapTo(window->statusBar(), QPoint(0, 0)), panel->size());
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.beyondPart, 2);
    // Rows 1 to 100 show picture 1 and rows 901 to 999 picture 10; row 1000 hides the panel. Qt
    // merges pending updates, so ten paints mean that ShowStatus paints during the loop and not in
    // the one processEvents after it.
    EXPECT_EQ(picture.paints, 10);
    EXPECT_EQ(bar.layouts, 0);
    EXPECT_EQ(whole.layouts, 0);
    window->removeEventFilter(&whole);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(window->StatusPicture(), 10);
    window->statusBar()->removeEventFilter(&bar);
    panel->removeEventFilter(&picture);
}

// The panels stand side by side, the same space between each two; the last one reaches the bar's
// end, up to its maximum width. When the picture shows, the last panel gives up its room (all of
// it in a narrow window, which stays as wide as it is).
TEST_F(MainWindowTest, StatusPanelsSideBySide) {
    load();
    for (const int width : {1100, 700}) {
        resizeTo(width);
        for (const bool picture : {false, true}) {
            ShowStatus(10, picture ? 3 : 10);
            QCoreApplication::processEvents();
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(width).arg(picture).toStdString());
            EXPECT_EQ(window->width(), width);
            EXPECT_EQ(window->statusBar()->width(), width);
            QList<QLabel*> shown;
            for (int p = 1; p <= 4; ++p) {
                if (!window->Panel(p)->isHidden())
                    shown << window->Panel(p);
            }
            ASSERT_EQ(shown.size(), picture ? 4 : 3);
            // right() is x + width - 1, so this number is one more than the free pixels: a panel
            // at 0 of width 100 and the next at 104 give 5. What counts is that all pairs give the
            // same.
            const int gap = shown[1]->x() - shown[0]->geometry().right();
            EXPECT_GT(gap, 0);
            for (int i = 1; i < shown.size(); ++i) {
                EXPECT_EQ(shown[i]->x() - shown[i - 1]->geometry().right(), gap);
                EXPECT_EQ(shown[i]->y(), shown[0]->y());
                EXPECT_EQ(shown[i]->height(), shown[0]->height());
            }
            const QLabel* last = window->Panel(4);
            const int end = last->mapTo(window->statusBar(), QPoint(last->width(), 0)).x();
            // A last panel squeezed to nothing or grown to its maximum width need not reach the
            // bar's end, so it is left out.
            if (last->width() > 0 && last->width() < last->maximumWidth()) {
                EXPECT_EQ(end, width);
            }
        }
    }
}

TEST_F(MainWindowTest, ToolbarButtonsOfPagesNotBuiltDoNothing) {
    registerFakes<FormId::form_index, FormId::form_opp_top, FormId::form_opp_left,
                  FormId::form_opp_all>(log);
    load();
    // Set to 1 to show that the clicks clear it though no page opens.
    g_RelatedPage = 1;
    for (const char* key : {"account", "contact", "email", "schedule", "no_such_key"})
        window->ToolbarClick(QString::fromLatin1(key));
    EXPECT_EQ(g_History.ListCount, 1);
    EXPECT_EQ(g_PageNo, 1);
    EXPECT_EQ(g_RelatedPage, 0);

    window->ToolbarClick(QStringLiteral("help"));
    window->ToolbarClick(QStringLiteral("bbs"));
    EXPECT_EQ(urls.opened, (QList<QUrl>{QUrl(maker::kHelpUrl), QUrl(maker::kForumUrl)}));

    // The selection is turned into the new entry's WHERE text, and the scope is stored with it as
    // text, which lets back and forward restore it.
    g_SelectScope = 1;
    g_SelectEmail = QStringLiteral("wang@team.cn");
    window->ToolbarClick(QStringLiteral("opportunity"));
    EXPECT_EQ(g_History.c_StrCondition, QStringLiteral(" WHERE opp_e_email='wang@team.cn'"));
    EXPECT_EQ(g_History.c_SelectScope, QStringLiteral("1"));
    EXPECT_FALSE(form(FormId::form_index)->bShown);

    window->ToolbarClick(QStringLiteral("back"));
    EXPECT_EQ(g_PageNo, 1);
    EXPECT_EQ(g_SelectScope, 0); // the home entry's scope
    EXPECT_TRUE(form(FormId::form_index)->bShown);
    window->ToolbarClick(QStringLiteral("forward"));
    EXPECT_EQ(g_PageNo, 3);
    EXPECT_EQ(g_SelectScope, 1);
    EXPECT_EQ(g_History.ListCount, 2);
}

TEST_F(MainWindowTest, PageWidgetsArePlacedInTwipsAndSetUpOnce) {
    pageForms().add<FormId::form_opp_all, TestListForm>();
    registerFakes<FormId::form_index, FormId::form_opp_top, FormId::form_opp_left>(log);
    load();
    auto* list = dynamic_cast<TestListForm*>(form(FormId::form_opp_all));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->parentWidget(), window->PageArea());
    EXPECT_EQ(list->objectName(), QStringLiteral("form_opp_all"));
    // qobject_cast goes by the meta object, so this proves that a Q_OBJECT class over the
    // PageWidget template is known by its own type.
    EXPECT_EQ(qobject_cast<TestListForm*>(
                  window->PageArea()->findChild<QWidget*>(QStringLiteral("form_opp_all"))),
              list);
    EXPECT_TRUE(list->isHidden());

    window->ToolbarClick(QStringLiteral("opportunity"));
    window->ToolbarClick(QStringLiteral("pp"));
    window->ToolbarClick(QStringLiteral("opportunity"));
    EXPECT_EQ(list->lastPage, 3);
    EXPECT_EQ(list->firstShows, 1);
    EXPECT_EQ(list->everyShows, 2);
    EXPECT_FALSE(list->isHidden());
    EXPECT_EQ(list->Left(), g_MainL);
    EXPECT_EQ(list->pos(), QPoint(qRound(g_MainL / 15), qRound(g_MainT / 15)));
    // From the constructor's 12600 by 4410 twips: 12600 / 15 = 840 and 4410 / 15 = 294 pixels.
    EXPECT_EQ(list->size(), QSize(840, 294));

    // Deletes the form too, so list dangles from here on and must not be used.
    window.reset(); // the forms go with the window
    EXPECT_EQ(pageForms().existing(FormId::form_opp_all), nullptr);
}

// The image lists are static and need no window, hence no load().
TEST_F(MainWindowTest, EveryPictureIsThere) {
    const QStringList toolbar = {"back",    "forward",  "pp",       "opportunity", "account",
                                 "contact", "schedule", "document", "email",       "inout",
                                 "setting", "help",     "bbs"};
    for (const QString& key : toolbar)
        EXPECT_TRUE(varnel_main::ImageList1.HasKey(key)) << key.toStdString();
    for (int k = 1; k <= 10; ++k)
        EXPECT_FALSE(varnel_main::ImgList_Status.Pixmap(ProgressPictureKey(k)).isNull());
    for (const char* key :
         {"r_account", "r_document", "r_contact", "r_schedule", "r_opportunity", "down", "up"})
        EXPECT_TRUE(varnel_main::ImageList2.HasKey(QString::fromLatin1(key))) << key;
    for (const char* key : {"contact", "account", "opportunity", "document", "schedule"})
        EXPECT_TRUE(varnel_main::ImgList_Related.HasKey(QString::fromLatin1(key))) << key;
    EXPECT_TRUE(QFile::exists(varnel_main::ImgList_Logo.Path(QStringLiteral("whitelogo"))));
    EXPECT_EQ(varnel_main::ImgList_Logo.Path(QStringLiteral("whitelogo")),
              QStringLiteral(":/images/whitelogo.svg"));
    EXPECT_TRUE(varnel_main::ImgList_Logo.HasKey(QStringLiteral("bluelogo")));
    EXPECT_FALSE(varnel_main::ImageList1.HasKey(QStringLiteral("sepline1")));
}

TEST_F(MainWindowTest, StartUpLoadsTheDesignedToolbarAndTheRegisteredPages) {
    RegisterPageForms();
    // Takes the program's own start path in place of load(), without FakeSettings: sixteen actions
    // instead of the fake's seven.
    window = LoadMainWindow();
    EXPECT_TRUE(window->Loaded());
    EXPECT_EQ(window->Toolbar1->actions().size(), 16);
    EXPECT_EQ(g_History.ListCount, 1);
    window->ToolbarClick(QStringLiteral("pp")); // the home page is registered: shown anew
    EXPECT_EQ(g_History.ListCount, 2);
    ASSERT_NE(form(FormId::form_index), nullptr);
    EXPECT_TRUE(form(FormId::form_index)->bShown);
}

} // namespace

#include "varnel_main_test.moc"
