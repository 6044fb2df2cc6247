#include "core/pagetable.h"

#include <map>

namespace {

// The five forms of a record kind.
struct KindForms {
    FormId top, left, detail, list, related;
};

constexpr KindForms kOpp{FormId::form_opp_top, FormId::form_opp_left, FormId::form_opp_detail,
                         FormId::form_opp_all, FormId::form_opp_related};
constexpr KindForms kAcc{FormId::form_acc_top, FormId::form_acc_left, FormId::form_acc_detail,
                         FormId::form_acc_all, FormId::form_acc_related};
constexpr KindForms kCon{FormId::form_con_top, FormId::form_con_left, FormId::form_con_detail,
                         FormId::form_con_all, FormId::form_con_related};
constexpr KindForms kDoc{FormId::form_doc_top, FormId::form_doc_left, FormId::form_doc_detail,
                         FormId::form_doc_all, FormId::form_doc_related};

// A detail page: top bar and left pane, the detail form in the main area and the related form
// positioned under it.
PageDef detailPage(const KindForms& k) {
    return {k.detail,
            ViewCall::Record,
            SchFilterReset::None,
            {{k.top, Pane::Top, true},
             {k.left, Pane::Left, true},
             {k.detail, Pane::Main, true},
             {k.related, Pane::Lower, false}},
            {k.left, k.top, k.detail, k.related}};
}

// A list page: left pane, top bar and list shown; the detail and related forms positioned under
// the list, where the list's View shows one of them.
PageDef listPage(const KindForms& k, ViewCall view) {
    return {k.list,
            view,
            SchFilterReset::None,
            {{k.left, Pane::Left, true},
             {k.top, Pane::Top, true},
             {k.list, Pane::Main, true},
             {k.detail, Pane::Lower, false},
             {k.related, Pane::Lower, false}},
            {k.left, k.top, k.list, k.detail, k.related}};
}

// A schedule page with the calendar pane and top bar around `main`.
PageDef schedulePage(FormId main, SchFilterReset reset, bool withLower) {
    PageDef p{main,
              ViewCall::Record,
              reset,
              {{FormId::form_sch_left, Pane::Left, true},
               {FormId::form_sch_top, Pane::Top, true},
               {main, Pane::Main, true}},
              {FormId::form_sch_left, FormId::form_sch_top, main}};
    if (withLower) {
        if (main != FormId::form_sch_detail) {
            p.placements.append({FormId::form_sch_detail, Pane::Lower, false});
            p.forms.append(FormId::form_sch_detail);
        }
        p.placements.append({FormId::form_sch_related, Pane::Lower, false});
        p.forms.append(FormId::form_sch_related);
    }
    return p;
}

// A full-width page of one form at the left pane's origin.
PageDef singlePage(FormId form, ViewCall view) {
    return {form, view, SchFilterReset::None, {{form, Pane::Left, true}}, {form}};
}

std::map<int, PageDef> buildTable() {
    std::map<int, PageDef> t;
    auto range = [&t](int from, int to, const PageDef& p) {
        for (int n = from; n <= to; ++n)
            t.emplace(n, p);
    };
    t.emplace(1, singlePage(FormId::form_index, ViewCall::None));

    t.emplace(2, detailPage(kOpp));
    range(3, 10, listPage(kOpp, ViewCall::List));
    range(45, 53, listPage(kOpp, ViewCall::List));

    t.emplace(11, detailPage(kAcc));
    // The account lists receive the query scope like the other kinds: each statistics list
    // counts the records that its list can show.
    range(12, 18, listPage(kAcc, ViewCall::List));
    t.emplace(20, listPage(kAcc, ViewCall::List));
    range(54, 59, listPage(kAcc, ViewCall::List));

    t.emplace(21, detailPage(kCon));
    range(22, 28, listPage(kCon, ViewCall::List));
    t.emplace(30, listPage(kCon, ViewCall::List));
    range(60, 65, listPage(kCon, ViewCall::List));

    t.emplace(31, schedulePage(FormId::form_sch_detail, SchFilterReset::BeforeView, true));
    t.emplace(32, schedulePage(FormId::form_sch_day, SchFilterReset::BeforeView, true));
    t.emplace(33, schedulePage(FormId::form_sch_week, SchFilterReset::AfterView, false));
    t.emplace(34, schedulePage(FormId::form_sch_month, SchFilterReset::BeforeView, false));

    // The document list and detail forms place the detail and related forms themselves.
    t.emplace(39, PageDef{kDoc.detail,
                          ViewCall::Record,
                          SchFilterReset::None,
                          {{kDoc.left, Pane::Left, true},
                           {kDoc.top, Pane::Top, true},
                           {kDoc.detail, Pane::Main, true}},
                          {kDoc.left, kDoc.top, kDoc.detail, kDoc.related}});
    const PageDef docList{
        kDoc.list,
        ViewCall::ListWholeTeam,
        SchFilterReset::None,
        {{kDoc.left, Pane::Left, true}, {kDoc.top, Pane::Top, true}, {kDoc.list, Pane::Main, true}},
        {kDoc.left, kDoc.top, kDoc.list, kDoc.detail, kDoc.related}};
    range(40, 41, docList);

    t.emplace(42, singlePage(FormId::form_setting, ViewCall::None));
    t.emplace(43, singlePage(FormId::form_email, ViewCall::Mail));
    t.emplace(44, singlePage(FormId::form_dataio, ViewCall::None));
    return t;
}

} // namespace

const PageDef* FindPage(int pageNo) {
    static const std::map<int, PageDef> table = buildTable();
    const auto it = table.find(pageNo);
    return it == table.end() ? nullptr : &it->second;
}
