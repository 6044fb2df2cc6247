#include "core/pagetable.h"

#include <map>

namespace {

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
// the list, where the list's View shows one of them. The View receives the query scope, so that
// each statistics list counts the records that its list can show.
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
    constexpr const KindForms& sch = kindForms(Kind::Task);
    PageDef p{main,
              ViewCall::Record,
              reset,
              {{sch.left, Pane::Left, true}, {sch.top, Pane::Top, true}, {main, Pane::Main, true}},
              {sch.left, sch.top, main}};
    if (withLower) {
        if (main != sch.detail) {
            p.placements.append({sch.detail, Pane::Lower, false});
            p.forms.append(sch.detail);
        }
        p.placements.append({sch.related, Pane::Lower, false});
        p.forms.append(sch.related);
    }
    return p;
}

// A full-width page of one form at the left pane's origin.
PageDef singlePage(FormId form, ViewCall view) {
    return {form, view, SchFilterReset::None, {{form, Pane::Left, true}}, {form}};
}

// The layout of a page shown by `main`.
PageDef pageOf(FormId main) {
    for (Kind kind : {Kind::Opportunity, Kind::Account, Kind::Contact}) {
        const KindForms& k = kindForms(kind);
        if (main == k.detail)
            return detailPage(k);
        if (main == k.list)
            return listPage(k);
    }
    constexpr const KindForms& sch = kindForms(Kind::Task);
    constexpr const KindForms& doc = kindForms(Kind::Document);
    switch (main) {
    case sch.detail:
    case sch.list:
        return schedulePage(main, SchFilterReset::BeforeView, true);
    case FormId::form_sch_week:
        return schedulePage(main, SchFilterReset::AfterView, false);
    case FormId::form_sch_month:
        return schedulePage(main, SchFilterReset::BeforeView, false);
    // The document list and detail forms place the detail and related forms themselves.
    case doc.detail:
        return {doc.detail,
                ViewCall::Record,
                SchFilterReset::None,
                {{doc.left, Pane::Left, true},
                 {doc.top, Pane::Top, true},
                 {doc.detail, Pane::Main, true}},
                {doc.left, doc.top, doc.detail, doc.related},
                doc.kind};
    case doc.list:
        return {doc.list,
                ViewCall::List,
                SchFilterReset::None,
                {{doc.left, Pane::Left, true},
                 {doc.top, Pane::Top, true},
                 {doc.list, Pane::Main, true}},
                {doc.left, doc.top, doc.list, doc.detail, doc.related},
                doc.kind};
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
