// The lists whose query failed when they were first read (a damaged table): the failure is
// reported once, and afterwards the list has no rows. Whatever the user then does in the list, in
// the related grids or on the detail page that pages through it, nothing is reported and nothing
// moves; Alt+F4 with the focus in the list still closes the main window.
#include "con_fixture.h"

#include "core/pagenumbers.h"
#include "core/varnel_main.h"
#include "pages/common/detailform.h"
#include "pages/common/linklabel.h"
#include "pages/common/relatedform.h"
#include "pages/schedule/form_sch_day.h"
#include "platform/grid/cellcheckbox.h"
#include "platform/grid/datagrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabWidget>
#include <functional>
#include <vector>

namespace {

using listpages::ListForm;

// A page whose list, or whose related form's grid, was read from a damaged source.
struct Place {
    const char* name;
    int page;
    int related;         // the lower area: 0 the detail form, 1 the related form
    const char* damaged; // the table or view that the failed query reads
    Kind kind;           // whose list form and detail form the page shows
    bool relatedGrid;    // the handlers act on the related form's grid, not on the list's
};

const Place kAccList{"AccountList", page::AccAll, 0, "accounts", Kind::Account, false};
const Place kConList{"ContactList", page::ConAll, 0, "que_contacts_accounts", Kind::Contact, false};
const Place kOppList{"OpportunityList", page::OppAll, 0, "opportunities", Kind::Opportunity, false};
const Place kDocList{"DocumentList", page::DocAll, 0, "documents", Kind::Document, false};
const Place kSchDay{"ScheduleDay", page::ScheduleDay, 0, "tasks", Kind::Task, false};
const Place kAccDetail{"AccountDetail", page::AccDetail, 0, "accounts", Kind::Account, false};
const Place kConDetail{"ContactDetail",         page::ConDetail, 0,
                       "que_contacts_accounts", Kind::Contact,   false};
const Place kOppDetail{"OpportunityDetail", page::OppDetail,   0,
                       "opportunities",     Kind::Opportunity, false};
const Place kDocDetail{"DocumentDetail", page::DocDetail, 0, "documents", Kind::Document, false};
const Place kSchDetail{"ScheduleDetail", page::ScheduleDetail, 0, "tasks", Kind::Task, false};
// The account list reads, its related form's schedule tab does not; the schedule item's list
// reads, its related form's account tab does not.
const Place kAccRelated{"AccountRelated", page::AccAll, 1, "tasks", Kind::Account, true};
const Place kSchRelated{"ScheduleRelated", page::ScheduleDetail, 1, "accounts", Kind::Task, true};

class UnopenedListTest : public ContactPagesTest {
public:
    // Replaces the source by a table without the list's columns, then shows the place's page.
    void stage(const Place& p) {
        const QString source = QLatin1String(p.damaged);
        const bool view =
            conn->scalar(QStringLiteral("SELECT type FROM sqlite_master WHERE name = ?"), {source})
                .str() == QLatin1String("view");
        exec(QStringLiteral("DROP %1 %2").arg(view ? "VIEW" : "TABLE", source));
        exec(QStringLiteral("CREATE TABLE %1 (damaged)").arg(source));
        show(p.page, QString(), p.related);
    }

    ListForm& list(const Place& p) { return formOf<ListForm>(kindForms(p.kind).list); }
    RelatedRecordsForm& related(const Place& p) {
        return formOf<RelatedRecordsForm>(kindForms(p.kind).related);
    }
    RecordDetailForm& detail(const Place& p) {
        return formOf<RecordDetailForm>(kindForms(p.kind).detail);
    }
    DataGrid& grid(const Place& p) {
        if (!p.relatedGrid)
            return *list(p).dg_listall;
        RelatedRecordsForm& r = related(p);
        return *r.tabGrid(r.SSTab1->currentIndex());
    }
    Adodc& dataControl(const Place& p) {
        return p.relatedGrid ? *related(p).Adodc1 : *list(p).Adodc1;
    }

    // A left click in the grid, where its first row would be.
    void click(DataGrid& g) {
        const QPointF at(20, 20);
        QMouseEvent press(QEvent::MouseButtonPress, at, g.viewport()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(g.viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, g.viewport()->mapToGlobal(at),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(g.viewport(), &release);
    }
    // A key pressed in the widget, passed on to its parents as far as its window when it does not
    // take it.
    static void press(QWidget& w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&w, &e);
    }
};

struct Handler {
    const char* name;
    std::function<void(UnopenedListTest&, const Place&)> act;
};

// What the user can do in a grid: the lists' grids and the related forms' grids.
const Handler kGridHandlers[] = {
    {"Click", [](UnopenedListTest& t, const Place& p) { t.click(t.grid(p)); }},
    {"KeyDown", [](UnopenedListTest& t, const Place& p) { t.press(t.grid(p), Qt::Key_Down); }},
    {"RowColChange",
     [](UnopenedListTest& t, const Place& p) {
         // As after a first touch, when every change of the current cell is followed.
         currentRecord(p.kind).rowFollow = 1;
         Q_EMIT t.grid(p).rowColChange();
     }},
    {"DblClick", [](UnopenedListTest& t, const Place& p) { Q_EMIT t.grid(p).dblClick(); }},
    {"HeadClick", [](UnopenedListTest& t, const Place& p) { Q_EMIT t.grid(p).headClick(0); }},
};

// What the user can do beside a list's grid.
const Handler kListHandlers[] = {
    {"MoveComplete",
     [](UnopenedListTest& t, const Place& p) {
         currentRecord(p.kind).rowFollow = 1;
         Q_EMIT t.list(p).Adodc1->moveComplete();
     }},
    {"Mark",
     [](UnopenedListTest& t, const Place& p) { Q_EMIT t.list(p).chk_select->clicked(true); }},
    {"Star", [](UnopenedListTest& t, const Place& p) { t.list(p).Edit_Star(-1); }},
    {"SelectAll", [](UnopenedListTest& t, const Place& p) { t.list(p).SelectClicked(0); }},
    {"Operation", [](UnopenedListTest& t, const Place& p) { t.list(p).OperationChosen(0); }},
};

// The detail page's paging links, over the list it pages through.
const Handler kPagingHandlers[] = {
    {"First",
     [](UnopenedListTest& t, const Place& p) { Q_EMIT t.detail(p).pagingLinks[0]->clicked(); }},
    {"Previous",
     [](UnopenedListTest& t, const Place& p) { Q_EMIT t.detail(p).pagingLinks[1]->clicked(); }},
    {"Next",
     [](UnopenedListTest& t, const Place& p) { Q_EMIT t.detail(p).pagingLinks[2]->clicked(); }},
    {"Last",
     [](UnopenedListTest& t, const Place& p) { Q_EMIT t.detail(p).pagingLinks[3]->clicked(); }},
};

// The schedule day list's own filter options.
const Handler kFilter{"Filter", [](UnopenedListTest& t, const Place& p) {
                          dynamic_cast<form_sch_day&>(t.list(p)).FilterChosen(2);
                      }};

struct Case {
    Handler handler;
    Place place;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.handler.name << " on " << c.place.name;
}

std::vector<Case> cases() {
    std::vector<Case> all;
    for (const Handler& h : kGridHandlers) {
        for (const Place& p :
             {kAccList, kConList, kOppList, kDocList, kSchDay, kAccRelated, kSchRelated})
            all.push_back({h, p});
    }
    for (const Handler& h : kListHandlers) {
        for (const Place& p : {kAccList, kConList, kOppList, kDocList, kSchDay})
            all.push_back({h, p});
    }
    for (const Handler& h : kPagingHandlers) {
        for (const Place& p : {kAccDetail, kConDetail, kOppDetail, kDocDetail, kSchDetail})
            all.push_back({h, p});
    }
    all.push_back({kFilter, kSchDay});
    return all;
}

class EachHandler : public UnopenedListTest, public ::testing::WithParamInterface<Case> {};

TEST_P(EachHandler, DoesNothingOnAListThatNeverOpened) {
    const Case& c = GetParam();
    stage(c.place);
    ASSERT_FALSE(dataControl(c.place).recordset()->isOpen());
    // The list's failed query, reported once as the page was entered.
    if (c.place.relatedGrid)
        ASSERT_FALSE(reportTags().isEmpty());
    else
        ASSERT_EQ(reportTags().size(), 1) << reportTags().join(u'\n').toStdString();
    dialogs.helpTexts.clear();
    dialogs.messages.clear();
    const int entries = g_History.ListCount;

    runAsUserAction([&] { c.handler.act(*this, c.place); });

    EXPECT_TRUE(reportTags().isEmpty()) << reportTags().join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(g_PageNo, c.place.page); // no other page opened
    EXPECT_EQ(g_History.ListCount, entries);
    EXPECT_FALSE(dataControl(c.place).recordset()->isOpen());
}

INSTANTIATE_TEST_SUITE_P(OnEachPage, EachHandler, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.handler.name) + '_' +
                                    info.param.place.name;
                         });

// Alt+F4 in the contact list reaches the main window, whose close ends the program, whatever the
// list holds.
enum class Listed { Rows, NoRows, FailedQuery };

class AltF4 : public UnopenedListTest, public ::testing::WithParamInterface<Listed> {};

TEST_P(AltF4, InTheListClosesTheMainWindow) {
    // The window's close is what ends the program; here the test goes on after it.
    const bool quits = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    varnel_main window; // the pages' host from now on
    window.show();
    int closes = 0;
    struct CloseCounter : QObject {
        int* closes;
        explicit CloseCounter(int* c)
            : closes(c) {}
        bool eventFilter(QObject*, QEvent* e) override {
            *closes += e->type() == QEvent::Close;
            return false;
        }
    } counter(&closes);
    window.installEventFilter(&counter);

    switch (GetParam()) {
    case Listed::Rows:
        show(page::ConAll);
        break;
    case Listed::NoRows:
        show(page::ConAll, QStringLiteral(" WHERE con_id = -1"));
        break;
    case Listed::FailedQuery:
        stage(kConList);
        break;
    }
    dialogs.helpTexts.clear();
    DataGrid& grid = *cons().dg_listall;
    ASSERT_TRUE(window.isAncestorOf(&grid));

    runAsUserAction([&] { press(grid, Qt::Key_F4, Qt::AltModifier); });

    EXPECT_TRUE(reportTags().isEmpty()) << reportTags().join(u'\n').toStdString();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(window.isVisible());
    QApplication::setQuitOnLastWindowClosed(quits);
}

INSTANTIATE_TEST_SUITE_P(WhateverTheListHolds, AltF4,
                         ::testing::Values(Listed::Rows, Listed::NoRows, Listed::FailedQuery),
                         [](const ::testing::TestParamInfo<Listed>& info) {
                             switch (info.param) {
                             case Listed::Rows:
                                 return std::string("Rows");
                             case Listed::NoRows:
                                 return std::string("NoRows");
                             case Listed::FailedQuery:
                                 break;
                             }
                             return std::string("FailedQuery");
                         });

} // namespace
