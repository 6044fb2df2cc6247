/*
 * Describes the contact pages as data for the shared list-page code: which page counts with which
 * Contact method, which links the left pane holds, and the captions, control names and error
 * labels. The description is built once, on the first call of ContactListKind, and is shared
 * unchanged from then on. Captions that contain configurable names are stored as functions or as a
 * pointer, so they are read when needed and not frozen at that first call. The forms themselves
 * are registered separately by RegisterContactPages.
 */
#include "pages/contacts/conkind.h"

#include "core/fsettings.h"
#include "core/global.h"
#include "core/pagenumbers.h"
#include "core/pageregistry.h"
#include "pages/common/statpages.h"
#include "pages/contacts/form_con_all.h"
#include "pages/contacts/form_con_detail.h"
#include "pages/contacts/form_con_left.h"
#include "pages/contacts/form_con_related.h"
#include "pages/contacts/form_con_top.h"
#include "platform/db/dialect.h"
#include "platform/ui/seams.h"
#include "records/contact.h"

using listpages::ListKind;
using listpages::PaneLink;
using listpages::StatPage;
using records::Contact;
using records::StatResult;

namespace {

// Captions of the classifications: a contact column's caption, or "单位" and an account column's
// caption, and "查询".
QString byColumn(const char* column) {
    // A column captioned "省份" gives "省份查询".
    return g_ConFields.FindCaption(QLatin1String(column)) + QStringLiteral("查询");
}
// The prefix tells an account's column from a contact's own: the caption "行业" becomes "单位行业查询".
QString byAccountColumn(const char* column) {
    return QStringLiteral("单位") + g_AccFields.FindCaption(QLatin1String(column)) +
           QStringLiteral("查询");
}

// The returned function keeps only the pointer, so the text must outlive it; string literals do.
auto fixed(const char* text) {
    return [text] { return QString::fromUtf8(text); };
}

// `method` must be callable as method(contact, scope, email). A plain member pointer is not, which
// is why the classifications pass through `by` in makeKind.
template <class Method>
StatPage statPage(int page, std::function<QString()> caption, Method method, bool time = false,
                  bool everyMember = false) {
    return listpages::statPageOf<Contact>(page, std::move(caption), method, time, everyMember);
}

auto added(int cycle) {
    return listpages::addedEvery<Contact>(cycle);
}

auto followed(int cycle) {
    return listpages::followedEvery<Contact>(cycle);
}

ListKind makeKind() {
    ListKind k;
    k.kind = Kind::Contact;
    k.allPage = page::ConAll;
    k.detailPage = page::ConDetail;

    using M = bool (Contact::*)(int, const QString&);
    // Wraps a member function taking scope and email into a callable that takes the record first,
    // the same shape that added() and followed() return.
    auto by = [](M m) {
        return [m](Contact& c, int scope, const QString& email) { return (c.*m)(scope, email); };
    };
    // These captions serve both a statistics page and its link, so the two stay alike. The
    // opportunity pair has separate texts: the page asks whether one exists, the link names the
    // query.
    auto important = [] { return byColumn("con_important"); };
    auto relation = [] { return byColumn("con_relation"); };
    auto industry = [] { return byAccountColumn("acc_industry"); };
    auto province = [] { return byColumn("con_province"); };
    auto accType = [] { return byAccountColumn("acc_type"); };
    auto tags = fixed("标签查询");
    // The statistics lists take the captions of the links that open them.
    k.statPages = {
        statPage(page::ConByImportance, important, by(&Contact::CalcByImportant)),
        statPage(
            page::ConByOpportunity, [] { return QStringLiteral("是否存在") + g_OppCaption; },
            by(&Contact::CalcByOpportunity)),
        statPage(page::ConByRelation, relation, by(&Contact::CalcByRelation)),
        statPage(page::ConByIndustry, industry, by(&Contact::CalcByIndustry)),
        statPage(page::ConByProvince, province, by(&Contact::CalcByProvince)),
        statPage(page::ConByAccountType, accType, by(&Contact::CalcByAccType)),
        statPage(page::ConByTag, tags, by(&Contact::CalcByTag)),
        statPage(page::ConAddedByDay, fixed("按天增加统计"), added(1), true),
        statPage(page::ConAddedByWeek, fixed("按周增加统计"), added(7), true),
        statPage(page::ConAddedByMonth, fixed("按月增加统计"), added(30), true),
        statPage(page::ConFollowedByDay, fixed("按天跟进统计"), followed(1), true, true),
        statPage(page::ConFollowedByWeek, fixed("按周跟进统计"), followed(7), true, true),
        statPage(page::ConFollowedByMonth, fixed("按月跟进统计"), followed(30), true, true),
    };
    // The index is a link's own number, not its place: index 2 sits at 2910, between 7 at 2595 and
    // 8 at 3195. A link moved on the screen therefore needs a new `top` and a new place in the
    // list, but keeps its index. The test is a function too, so the birthday link takes the
    // clock's date when the test is asked for, not the date on which the kind was built.
    auto link = [](int index, int top, std::function<QString()> caption, int page,
                   bool home = false, std::function<QString()> test = {}) {
        PaneLink l;
        l.index = index;
        l.top = top;
        l.caption = std::move(caption);
        l.page = page;
        l.home = home;
        l.test = std::move(test);
        return l;
    };
    // In screen order: the opportunity link stands between the tags and the birthdays.
    k.paneLinks = {
        link(
            0, 795, [] { return QStringLiteral("所有") + g_ConCaption; }, page::ConAll),
        link(1, 1095, important, page::ConByImportance),
        link(3, 1395, relation, page::ConByRelation),
        link(4, 1680, industry, page::ConByIndustry),
        link(5, 1980, province, page::ConByProvince),
        link(6, 2295, accType, page::ConByAccountType),
        link(7, 2595, tags, page::ConByTag),
        link(
            2, 2910, [] { return g_OppCaption + QStringLiteral("查询"); }, page::ConByOpportunity),
        link(8, 3195, fixed("今天生日的人"), page::ConAll, false,
             [] { return BirthdayTest(ui::clock().today()); }),
        link(9, 3495, fixed("时间相关查询"), page::Home, true),
    };
    // Designated initializers have to follow the order in which the fields are declared.
    k.pane = {.titleHeight = 510, .linkLeft = 120, .nameHeadingLeft = 30, .countHeadingLeft = 1230};

    k.nameColumn = QStringLiteral("con_lastname");
    // A pointer to the global caption, so a later change of it shows here as well.
    k.displayName = &g_ConCaption;
    k.queryProgress = false;
    k.iconKey = QStringLiteral("contact");
    k.paneColor = QColor(109, 186, 154); // green
    // Filled by position, and all are strings: two swapped names would still compile.
    k.names = {QStringLiteral("lbl_contact"),   QStringLiteral("txt_contact"),
               QStringLiteral("lbl_condetail"), QStringLiteral("lbl_conrelated"),
               QStringLiteral("img_con"),       QStringLiteral("lbl_select_label")};

    // Derived from k.names, which must be filled before. The three assignments below replace
    // single labels and so must come after this call.
    k.tags = listpages::procedureTags(QStringLiteral("Contact Err_"), k.names);
    k.tags.setList = QStringLiteral("Contact Err_setlist");
    k.tags.operations = QStringLiteral("Account Functions Selection");
    k.tags.searchKeyPress = QStringLiteral("Err_cbo_search_KeyPress");

    // Put together at each call, with the contact caption of that moment.
    k.revenueNotice = [] {
        const QString crlf2 = QStringLiteral("\r\n\r\n");
        return QStringLiteral("这个功能是对每个") + g_ConCaption +
               QStringLiteral("的费用,预计金额加权总额的统计表,") + crlf2 +
               QStringLiteral("如需要详细内容,请执行导出内容到Word/HTML文档") + crlf2 +
               QStringLiteral("如果您选择的记录比较多,计算速度会比较慢,请耐心等候。");
    };
    return k;
}

} // namespace

// On 28 February 2023 the day list is "28, 29" and the test ends in MONTH(con_birthday) = 2 AND
// DAY(con_birthday) IN (28, 29). On 28 February 2024 it is "28" alone, as those born on the 29th
// have their own day that year.
QString BirthdayTest(const QDate& today) {
    QString days = QString::number(today.day());
    if (today.month() == 2 && today.day() == 28 && !QDate::isLeapYear(today.year()))
        days += QStringLiteral(", 29");
    // Each chained arg fills the lowest marker left, so the onDay text goes in first and must not
    // itself contain a percent sign followed by a digit.
    return QStringLiteral("con_birthday IS NOT NULL AND NOT %1 AND MONTH(con_birthday) = %2 AND "
                          "DAY(con_birthday) IN (%3)")
        .arg(sql::onDay(QStringLiteral("con_birthday"), QDate(1900, 1, 1)))
        .arg(today.month())
        .arg(days);
}

// The reference stays valid until the program ends, so a form may keep it, as TopBarForm does.
const ListKind& ContactListKind() {
    static const ListKind kind = makeKind();
    return kind;
}

// Each form id is tied to its class at compile time; a further contact form needs its own line
// here.
void RegisterContactPages(PageForms& forms) {
    forms.add<FormId::form_con_all, form_con_all>();
    forms.add<FormId::form_con_top, form_con_top>();
    forms.add<FormId::form_con_left, form_con_left>();
    forms.add<FormId::form_con_detail, form_con_detail>();
    forms.add<FormId::form_con_related, form_con_related>();
}
