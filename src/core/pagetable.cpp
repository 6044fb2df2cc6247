#include "core/pagetable.h"

#include <map>

namespace {

// The five forms of a record kind. Its list pages' View receives the query scope, so that each
// statistics list counts the records that its list can show.
struct KindForms {
    Kind kind;
    FormId top, left, detail, list, related;
};

constexpr KindForms kOpp{.kind = Kind::Opportunity,
                         .top = FormId::form_opp_top,
                         .left = FormId::form_opp_left,
                         .detail = FormId::form_opp_detail,
                         .list = FormId::form_opp_all,
                         .related = FormId::form_opp_related};
constexpr KindForms kAcc{.kind = Kind::Account,
                         .top = FormId::form_acc_top,
                         .left = FormId::form_acc_left,
                         .detail = FormId::form_acc_detail,
                         .list = FormId::form_acc_all,
                         .related = FormId::form_acc_related};
constexpr KindForms kCon{.kind = Kind::Contact,
                         .top = FormId::form_con_top,
                         .left = FormId::form_con_left,
                         .detail = FormId::form_con_detail,
                         .list = FormId::form_con_all,
                         .related = FormId::form_con_related};
constexpr KindForms kDoc{.kind = Kind::Document,
                         .top = FormId::form_doc_top,
                         .left = FormId::form_doc_left,
                         .detail = FormId::form_doc_detail,
                         .list = FormId::form_doc_all,
                         .related = FormId::form_doc_related};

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
            {k.left, k.top, k.detail, k.related},
            k.kind};
}

// A list page: left pane, top bar and list shown; the detail and related forms positioned under
// the list, where the list's View shows one of them.
PageDef listPage(const KindForms& k) {
    return {k.list,
            ViewCall::List,
            SchFilterReset::None,
            {{k.left, Pane::Left, true},
             {k.top, Pane::Top, true},
             {k.list, Pane::Main, true},
             {k.detail, Pane::Lower, false},
             {k.related, Pane::Lower, false}},
            {k.left, k.top, k.list, k.detail, k.related},
            k.kind};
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

// The layout of a page shown by `main`.
PageDef pageOf(FormId main) {
    for (const KindForms* k : {&kOpp, &kAcc, &kCon}) {
        if (main == k->detail)
            return detailPage(*k);
        if (main == k->list)
            return listPage(*k);
    }
    switch (main) {
    case FormId::form_sch_detail:
    case FormId::form_sch_day:
        return schedulePage(main, SchFilterReset::BeforeView, true);
    case FormId::form_sch_week:
        return schedulePage(main, SchFilterReset::AfterView, false);
    case FormId::form_sch_month:
        return schedulePage(main, SchFilterReset::BeforeView, false);
    // The document list and detail forms place the detail and related forms themselves.
    case FormId::form_doc_detail:
        return {kDoc.detail,
                ViewCall::Record,
                SchFilterReset::None,
                {{kDoc.left, Pane::Left, true},
                 {kDoc.top, Pane::Top, true},
                 {kDoc.detail, Pane::Main, true}},
                {kDoc.left, kDoc.top, kDoc.detail, kDoc.related},
                kDoc.kind};
    case FormId::form_doc_all:
        return {kDoc.list,
                ViewCall::List,
                SchFilterReset::None,
                {{kDoc.left, Pane::Left, true},
                 {kDoc.top, Pane::Top, true},
                 {kDoc.list, Pane::Main, true}},
                {kDoc.left, kDoc.top, kDoc.list, kDoc.detail, kDoc.related},
                kDoc.kind};
    case FormId::form_email:
        return singlePage(main, ViewCall::Mail);
    default:
        return singlePage(main, ViewCall::None);
    }
}

std::map<int, PageDef> buildTable() {
    std::map<int, PageDef> t;
    for (const PageRow& row : kPages)
        t.emplace(row.number, pageOf(row.mainForm));
    return t;
}

} // namespace

const PageDef* FindPage(int pageNo) {
    static const std::map<int, PageDef> table = buildTable();
    const auto it = table.find(pageNo);
    return it == table.end() ? nullptr : &it->second;
}
