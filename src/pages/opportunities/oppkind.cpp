/*
 * Builds the one ListKind that tells the shared list-page framework how opportunities differ from
 * other records, and registers the forms that show them. The small helpers at the top turn column
 * names, texts and Opportunity's counting methods into callables; statPages() and paneLinks()
 * arrange these into tables, and makeKind() puts the tables together with names, tags and the cost
 * export. OpportunityListKind() runs that assembly on its first call and hands out the same object
 * afterwards. Most captions are functions, so their wording is looked up when a page asks for it
 * and not when the kind is built.
 */
#include "pages/opportunities/oppkind.h"

#include "core/fsettings.h"
#include "core/global.h"
#include "core/pagenumbers.h"
#include "core/pageregistry.h"
#include "pages/common/statpages.h"
#include "pages/opportunities/form_opp_all.h"
#include "pages/opportunities/form_opp_detail.h"
#include "pages/opportunities/form_opp_left.h"
#include "pages/opportunities/form_opp_related.h"
#include "pages/opportunities/form_opp_top.h"
#include "pages/opportunities/oppexport.h"
#include "records/opportunity.h"

using listpages::ListKind;
using listpages::PaneLink;
using listpages::StatPage;
using records::Opportunity;
using records::StatResult;

namespace {

// The caption of a classification by an opportunity column: the column's caption and "查询".
QString byColumn(const char* column) {
    return g_OppFields.FindCaption(QLatin1String(column)) + QStringLiteral("查询");
}

// The lambda keeps the pointer and not a copy of the text, so `name` must outlive the kind; string
// literals do. The same holds for withCaption() and fixed().
auto column(const char* name) {
    return [name] { return byColumn(name); };
}

// A time page's caption: its text, and the display name of opportunities after it.
auto withCaption(const char* text) {
    return [text] { return QString::fromUtf8(text) + g_OppCaption; };
}

auto fixed(const char* text) {
    return [text] { return QString::fromUtf8(text); };
}

// Binds the record type to Opportunity, so that the table below gives just page, caption and
// method. `time` marks a page that counts by period; `everyMember` is set for the follow-up pages
// alone.
template <class Method>
StatPage statPage(int page, std::function<QString()> caption, Method method, bool time = false,
                  bool everyMember = false) {
    return listpages::statPageOf<Opportunity>(page, std::move(caption), method, time, everyMember);
}

using TimeMethod = bool (Opportunity::*)(int, int, const QString&);
// Fits a method that takes a cycle to the framework's call without one, by fixing the cycle in
// days here. For example timed(added, 7), called with a scope and an e-mail, runs
// o.CalcByResAdd(7, scope, email).
auto timed(TimeMethod m, int cycle) {
    return [m, cycle](Opportunity& o, int scope, const QString& email) {
        return (o.*m)(cycle, scope, email);
    };
}

using ValueMethod = bool (Opportunity::*)(int, const QString&);
// The counterpart of timed() for methods without a cycle: scope and e-mail pass through unchanged,
// so both kinds of page are called alike.
auto by(ValueMethod m) {
    return [m](Opportunity& o, int scope, const QString& email) { return (o.*m)(scope, email); };
}

QList<StatPage> statPages() {
    // Built apart from the list because it alone sets its own key title, a percentage; it has to
    // be complete before the list below copies it.
    StatPage probability = statPage(page::OppByProbability, column("opp_succeed_probability"),
                                    by(&Opportunity::CalcByProbability));
    probability.keyTitle = QStringLiteral("可能性(%)");
    const TimeMethod added = &Opportunity::CalcByResAdd;
    const TimeMethod followed = &Opportunity::CalcByResFollow;
    const TimeMethod ending = &Opportunity::CalcByResEnd;
    return {
        statPage(page::OppByImportance, column("opp_important"), by(&Opportunity::CalcByImportant)),
        statPage(page::OppByType, column("opp_type"), by(&Opportunity::CalcByOppType)),
        probability,
        statPage(page::OppByIndustry, column("opp_industry"), by(&Opportunity::CalcByIndustry)),
        statPage(page::OppByProvince, column("opp_province"), by(&Opportunity::CalcByProvince)),
        statPage(page::OppByPhase, column("opp_phase"), by(&Opportunity::CalcByPhase)),
        statPage(page::OppByTag, column("opp_tag"), by(&Opportunity::CalcByOppTag)),
        statPage(page::OppAddedByDay, withCaption("按天增加统计"), timed(added, 1), true),
        statPage(page::OppAddedByWeek, withCaption("按周增加统计"), timed(added, 7), true),
        statPage(page::OppAddedByMonth, withCaption("按月增加统计"), timed(added, 30), true),
        // The day page of the follow-ups is headed without the display name, and the day page
        // of the ending opportunities as the day page of the new ones: so the pages are named.
        statPage(page::OppFollowedByDay, fixed("按天跟进统计"), timed(followed, 1), true, true),
        statPage(page::OppFollowedByWeek, withCaption("按周跟进统计"), timed(followed, 7), true,
                 true),
        statPage(page::OppFollowedByMonth, withCaption("按月跟进统计"), timed(followed, 30), true,
                 true),
        statPage(page::OppEndedByDay, withCaption("按天增加统计"), timed(ending, 1), true),
        statPage(page::OppEndedByWeek, withCaption("按周增加结束"), timed(ending, 7), true),
        statPage(page::OppEndedByMonth, withCaption("按月增加结束"), timed(ending, 30), true),
    };
}

// A link's index is its identity and not its place: the third link down has index 4 and the fifth
// has index 2. Moving a link therefore means changing `top` and its place in the list, while the
// index stays.
QList<PaneLink> paneLinks() {
    auto link = [](int index, int top, std::function<QString()> caption, int page,
                   bool home = false) {
        PaneLink l;
        l.index = index;
        l.top = top;
        l.caption = std::move(caption);
        l.page = page;
        // Set for the time link alone, which leads to the home page instead of to an opportunity
        // page.
        l.home = home;
        return l;
    };
    // In their order on the pane, top to bottom.
    return {
        link(
            0, 825, [] { return QStringLiteral("所有") + g_OppCaption; }, page::OppAll),
        link(1, 1170, column("opp_phase"), page::OppByPhase),
        link(4, 1485, column("opp_succeed_probability"), page::OppByProbability),
        link(3, 1785, column("opp_type"), page::OppByType),
        link(2, 2070, column("opp_important"), page::OppByImportance),
        link(5, 2385, column("opp_industry"), page::OppByIndustry),
        link(6, 2685, column("opp_province"), page::OppByProvince),
        link(7, 3000, column("opp_tag"), page::OppByTag),
        link(8, 3330, fixed("时间相关查询"), page::Home, true),
    };
}

ListKind makeKind() {
    ListKind k;
    k.kind = Kind::Opportunity;
    k.allPage = page::OppAll;
    k.detailPage = page::OppDetail;
    k.statPages = statPages();
    k.paneLinks = paneLinks();
    k.pane = {.headingTop = 4755, .nameHeadingLeft = 75, .countHeadingLeft = 1245};
    k.nameColumn = QStringLiteral("opp_subject");
    // The address and not the text, so a display name changed later shows without building the
    // kind again.
    k.displayName = &g_OppCaption;
    k.queryProgress = false;
    k.iconKey = QStringLiteral("opportunity");
    k.paneColor = QColor(255, 255, 192); // light yellow
    k.names = {QStringLiteral("lbl_opportunity"), QStringLiteral("txt_opportunity"),
               QStringLiteral("lbl_oppdetail"),   QStringLiteral("lbl_opprelated"),
               QStringLiteral("img_opp"),         QStringLiteral("Lbl_select_label")};
    k.paneTitleName = QStringLiteral("lbl_opp");
    // The list pages report as "Opportunity  Err_<procedure>" (two blanks); the bulk operations
    // keep the tag they share with the accounts' functions.
    k.tags = listpages::procedureTags(QStringLiteral("Opportunity  Err_"), k.names);
    // Must follow the call above, which assigns the whole set of tags and would overwrite this
    // one. That call in turn reads k.names, so the names have to be filled in before it.
    k.tags.operations = QStringLiteral("Account Functions Selection");
    k.sumsExport = OpportunityCostExport();
    return k;
}

} // namespace

const ListKind& OpportunityListKind() {
    // Built on the first call and not at program start, so the globals of other source files that
    // makeKind() reads do not depend on the order of static initialisation. The reference returned
    // stays valid until the program ends.
    static const ListKind kind = makeKind();
    return kind;
}

// Each line ties a form id to the class made for it; the pages reach these forms through the
// registry by that id.
void RegisterOpportunityPages(PageForms& forms) {
    forms.add<FormId::form_opp_all, form_opp_all>();
    forms.add<FormId::form_opp_detail, form_opp_detail>();
    forms.add<FormId::form_opp_related, form_opp_related>();
    forms.add<FormId::form_opp_top, form_opp_top>();
    forms.add<FormId::form_opp_left, form_opp_left>();
}
