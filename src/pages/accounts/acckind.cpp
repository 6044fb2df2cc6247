/*
 * Describes the account pages to the shared list-page framework and registers their forms.
 * makeKind fills one ListKind with the statistics pages, the left pane's links, names, colours and
 * error tags; AccountListKind builds it once, and the list, left pane and top bar forms pass that
 * same object to their base classes. Captions that depend on settings are stored as functions or
 * as a pointer to the global caption, so they are read when needed and not frozen when the
 * description is built.
 */
#include "pages/accounts/acckind.h"

#include "core/fsettings.h"
#include "core/global.h"
#include "core/pagenumbers.h"
#include "core/pageregistry.h"
#include "pages/accounts/form_acc_all.h"
#include "pages/accounts/form_acc_detail.h"
#include "pages/accounts/form_acc_left.h"
#include "pages/accounts/form_acc_related.h"
#include "pages/accounts/form_acc_top.h"
#include "pages/common/statpages.h"
#include "records/account.h"

using listpages::ListKind;
using listpages::PaneLink;
using listpages::StatPage;
using records::Account;
using records::StatResult;

namespace {

// The caption of a classification by an account column: the column's caption and "查询".
QString byColumn(const char* column) {
    // Looks the caption up on each call, so a renamed column shows its new name. If acc_type is
    // captioned "类型", the result is "类型查询".
    return g_AccFields.FindCaption(QLatin1String(column)) + QStringLiteral("查询");
}

QString tagLinkCaption() {
    return QStringLiteral("标签关键字查询");
}

// Fixes the record type to Account for listpages::statPageOf. Both flags default to false, which
// is what the classification pages use; the time pages pass them explicitly.
template <class Method>
StatPage statPage(int page, std::function<QString()> caption, Method method, bool time = false,
                  bool everyMember = false) {
    return listpages::statPageOf<Account>(page, std::move(caption), method, time, everyMember);
}

// The return type is deduced, so this function and followed must stay defined above makeKind,
// which calls them. The cycles passed there are 1, 7 and 30, paired with the captions for day,
// week and month.
auto added(int cycle) {
    return listpages::addedEvery<Account>(cycle);
}

auto followed(int cycle) {
    return listpages::followedEvery<Account>(cycle);
}

// The lambda keeps only the pointer and converts the UTF-8 text when called. The text must
// therefore outlive the ListKind: pass string literals, not a temporary buffer.
auto fixed(const char* text) {
    return [text] { return QString::fromUtf8(text); };
}

ListKind makeKind() {
    ListKind k;
    k.kind = Kind::Account;
    k.allPage = page::AccAll;
    k.detailPage = page::AccDetail;

    using M = bool (Account::*)(int, const QString&);
    // Wraps an Account member function in a callable that takes the account as its first argument,
    // the form statPage receives. A new classification method must have exactly the signature M:
    // scope, then e-mail, returning bool.
    auto by = [](M m) {
        return [m](Account& a, int scope, const QString& email) { return (a.*m)(scope, email); };
    };
    // Seven classification pages come first, then six time pages. The time pages set the first
    // flag; only the followed pages also set everyMember. A new classification needs an entry here
    // and a link in paneLinks below, since neither list is derived from the other.
    k.statPages = {
        statPage(
            page::AccByImportance, [] { return byColumn("acc_important"); },
            by(&Account::CalcByImportant)),
        statPage(
            page::AccByOpportunity, [] { return QStringLiteral("是否存在") + g_OppCaption; },
            by(&Account::CalcByOpportunity)),
        statPage(
            page::AccByRelation, [] { return byColumn("acc_relation"); },
            by(&Account::CalcByRelation)),
        statPage(
            page::AccByIndustry, [] { return byColumn("acc_industry"); },
            by(&Account::CalcByIndustry)),
        statPage(
            page::AccByProvince, [] { return byColumn("acc_province"); },
            by(&Account::CalcByProvince)),
        statPage(
            page::AccByType, [] { return byColumn("acc_type"); }, by(&Account::CalcByAccType)),
        statPage(page::AccByTag, tagLinkCaption, by(&Account::CalcByTag)),
        statPage(page::AccAddedByDay, fixed("按天增加统计"), added(1), true),
        statPage(page::AccAddedByWeek, fixed("按周增加统计"), added(7), true),
        statPage(page::AccAddedByMonth, fixed("按月增加统计"), added(30), true),
        statPage(page::AccFollowedByDay, fixed("按天跟进统计"), followed(1), true, true),
        statPage(page::AccFollowedByWeek, fixed("按周跟进统计"), followed(7), true, true),
        statPage(page::AccFollowedByMonth, fixed("按月跟进统计"), followed(30), true, true),
    };
    // The index is a link's own number and does not follow its position: the opportunity link has
    // index 2 but stands at 2970, between index 7 at 2655 and index 8 at 3300.
    auto link = [](int index, int top, std::function<QString()> caption, int page,
                   bool home = false) {
        PaneLink l;
        l.index = index;
        l.top = top;
        l.caption = std::move(caption);
        l.page = page;
        l.home = home;
        return l;
    };
    // Entries run from top to bottom. The time pages have no links of their own here; the last
    // entry stands for them, leads to page::Home and is the only one with the home flag set.
    k.paneLinks = {
        link(
            0, 765, [] { return QStringLiteral("所有") + g_AccCaption; }, page::AccAll),
        link(
            1, 1080, [] { return byColumn("acc_important"); }, page::AccByImportance),
        link(
            3, 1395, [] { return byColumn("acc_relation"); }, page::AccByRelation),
        link(
            4, 1710, [] { return byColumn("acc_industry"); }, page::AccByIndustry),
        link(
            5, 2025, [] { return byColumn("acc_province"); }, page::AccByProvince),
        link(
            6, 2340, [] { return byColumn("acc_type"); }, page::AccByType),
        link(7, 2655, tagLinkCaption, page::AccByTag),
        link(
            2, 2970, [] { return g_OppCaption + QStringLiteral("查询"); }, page::AccByOpportunity),
        link(8, 3300, fixed("时间相关查询"), page::Home, true),
    };

    k.nameColumn = QStringLiteral("acc_name");
    // Stores the address of the global, so a caption changed later is seen without rebuilding the
    // description.
    k.displayName = &g_AccCaption;
    k.queryProgress = true;
    k.iconKey = QStringLiteral("account");
    k.paneColor = QColor(0xCE, 0xE7, 0xFF); // light blue
    // These names are matched by position, so their order must not change.
    k.names = {QStringLiteral("lbl_account"),   QStringLiteral("txt_account"),
               QStringLiteral("lbl_accdetail"), QStringLiteral("lbl_accrelated"),
               QStringLiteral("img_acc"),       QStringLiteral("Lbl_select_label")};

    // The spellings differ in letter case and in whether they carry "Err_", so a tag cannot be
    // derived from its field name. Change one only as a literal text.
    listpages::ListTags& t = k.tags;
    t.showForm = QStringLiteral("Account Show Form");
    t.initInterface = QStringLiteral("Account Form Initiate");
    t.view = QStringLiteral("Account Form View");
    t.setQuery = QStringLiteral("Account Err_SetQuery");
    t.showDetailOrRelated = QStringLiteral("Account Err_ShowDetailOrRelated");
    t.showDetailAndRelated = QStringLiteral("Account Err_ShowDetailAndRelated");
    t.moveComplete = QStringLiteral("Account Err_Adodc1_MoveComplete");
    t.dblClick = QStringLiteral("Account err_dg_listall_dblclick");
    t.headClick = QStringLiteral("Account Err_dg_listall_HeadClick");
    t.keyDown = QStringLiteral("Account Err_dg_listall_KeyDown");
    t.mouseDown = QStringLiteral("Account Err_dg_listall_MouseDown");
    t.detailClick = QStringLiteral("Account Err_lbl_accdetail_Click");
    t.relatedClick = QStringLiteral("Account Err_lbl_accrelated_Click");
    t.listRefresh = QStringLiteral("Account Err_ListRefresh");
    t.listFind = QStringLiteral("Account Err_ListFind");
    t.getIndex = QStringLiteral("Account Err_GetIndex");
    t.rowColChange = QStringLiteral("Account Err_dg_listall_RowColChange");
    t.chkSelectClick = QStringLiteral("Account Err_chk_select_Click");
    t.selectClick = QStringLiteral("Account Err_lbl_select_Click");
    t.closeAdodc = QStringLiteral("Account Err_Close_Adodc");
    t.editStar = QStringLiteral("Account Err_Edit_Star");
    t.setList = QStringLiteral("Account Form Setlist");
    t.itemClick = QStringLiteral("Account Err_lv_listall_ItemClick");
    t.memberClick = QStringLiteral("Account Err_lv_name_ItemClick");
    t.operations = QStringLiteral("Account Cbo Functions Selection");
    t.searchKeyPress = QStringLiteral("Account Err_cbo_search_KeyPress");
    t.reply = QStringLiteral("Account Err_lbl_Reply_Click");

    // Composed on each call with the current account caption; crlf2 puts a blank line between the
    // sentences.
    k.revenueNotice = [] {
        const QString crlf2 = QStringLiteral("\r\n\r\n");
        return QStringLiteral("这个功能是对每个") + g_AccCaption +
               QStringLiteral("相关的费用,预计金额加权总额的统计表,") + crlf2 +
               QStringLiteral("如需要详细内容,请执行导出内容到Word/HTML文档.") + crlf2 +
               QStringLiteral("如果您选择的记录比较多,计算速度会比较慢,请耐心等候。");
    };
    return k;
}

} // namespace

// The local static is built on the first call and lives until the program ends, so callers may
// keep the reference. Later calls do not run makeKind again.
const ListKind& AccountListKind() {
    static const ListKind kind = makeKind();
    return kind;
}

// The list, top bar and left pane share AccountListKind; the detail and related forms bring
// definitions of their own.
void RegisterAccountPages(PageForms& forms) {
    forms.add<FormId::form_acc_all, form_acc_all>();
    forms.add<FormId::form_acc_detail, form_acc_detail>();
    forms.add<FormId::form_acc_related, form_acc_related>();
    forms.add<FormId::form_acc_top, form_acc_top>();
    forms.add<FormId::form_acc_left, form_acc_left>();
}
