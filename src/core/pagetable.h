#pragma once

#include "core/kind.h"
#include "core/pageform.h"
#include "core/pagenumbers.h"

#include <QList>
#include <iterator>
#include <optional>

// The numbered pages: which form's View a page calls, where its forms go and which forms belong
// to it. Pure data, read by the page dispatcher.

enum class Pane { Left, Top, Main, Lower };

// One form placed at a pane; `show` false only positions it (a lower-area form that the
// page's View shows itself).
struct Placement {
    FormId form;
    Pane pane;
    bool show;
};

// Which arguments the main form's View receives.
enum class ViewCall {
    None,   // the page has no View
    List,   // (pPageNo, pStrCondition, pRecordID, pDate, pRelatedPage, scope, e-mail)
    Record, // (pStrCondition, pRecordID, pDate, pRelatedPage)
    Mail,   // (pPageNo, pStrCondition, pRecordID, pDate, pRelatedPage)
};

// When a schedule page resets g_SchFilter around its View.
enum class SchFilterReset { None, BeforeView, AfterView };

struct PageDef {
    FormId mainForm; // the form whose View is called; the page is built once it is registered
    ViewCall view;
    SchFilterReset schFilter;
    QList<Placement> placements; // in order
    QList<FormId> forms;         // the forms of the page, which the page switch leaves alone
    // The kind whose records a chosen member narrows the page to (the list and detail pages of
    // opportunities, accounts, contacts and documents).
    std::optional<Kind> scopeKind = std::nullopt;
};

// Every page: its number and the form that shows it, which gives its layout (pagetable.cpp).
struct PageRow {
    int number;
    FormId mainForm;
};
inline constexpr PageRow kPages[] = {
    {page::Home, FormId::form_index},
    {page::OppDetail, FormId::form_opp_detail},
    {page::OppAll, FormId::form_opp_all},
    {page::OppByImportance, FormId::form_opp_all},
    {page::OppByType, FormId::form_opp_all},
    {page::OppByProbability, FormId::form_opp_all},
    {page::OppByIndustry, FormId::form_opp_all},
    {page::OppByProvince, FormId::form_opp_all},
    {page::OppByPhase, FormId::form_opp_all},
    {page::OppByTag, FormId::form_opp_all},
    {page::AccDetail, FormId::form_acc_detail},
    {page::AccAll, FormId::form_acc_all},
    {page::AccByImportance, FormId::form_acc_all},
    {page::AccByOpportunity, FormId::form_acc_all},
    {page::AccByRelation, FormId::form_acc_all},
    {page::AccByIndustry, FormId::form_acc_all},
    {page::AccByProvince, FormId::form_acc_all},
    {page::AccByType, FormId::form_acc_all},
    {page::AccByTag, FormId::form_acc_all},
    {page::ConDetail, FormId::form_con_detail},
    {page::ConAll, FormId::form_con_all},
    {page::ConByImportance, FormId::form_con_all},
    {page::ConByOpportunity, FormId::form_con_all},
    {page::ConByRelation, FormId::form_con_all},
    {page::ConByIndustry, FormId::form_con_all},
    {page::ConByProvince, FormId::form_con_all},
    {page::ConByAccountType, FormId::form_con_all},
    {page::ConByTag, FormId::form_con_all},
    {page::ScheduleDetail, FormId::form_sch_detail},
    {page::ScheduleDay, FormId::form_sch_day},
    {page::ScheduleWeek, FormId::form_sch_week},
    {page::ScheduleMonth, FormId::form_sch_month},
    {page::DocDetail, FormId::form_doc_detail},
    {page::DocAll, FormId::form_doc_all},
    {page::DocByTag, FormId::form_doc_all},
    {page::Settings, FormId::form_setting},
    {page::Mail, FormId::form_email},
    {page::DataIO, FormId::form_dataio},
    {page::OppAddedByDay, FormId::form_opp_all},
    {page::OppAddedByWeek, FormId::form_opp_all},
    {page::OppAddedByMonth, FormId::form_opp_all},
    {page::OppFollowedByDay, FormId::form_opp_all},
    {page::OppFollowedByWeek, FormId::form_opp_all},
    {page::OppFollowedByMonth, FormId::form_opp_all},
    {page::OppEndedByDay, FormId::form_opp_all},
    {page::OppEndedByWeek, FormId::form_opp_all},
    {page::OppEndedByMonth, FormId::form_opp_all},
    {page::AccAddedByDay, FormId::form_acc_all},
    {page::AccAddedByWeek, FormId::form_acc_all},
    {page::AccAddedByMonth, FormId::form_acc_all},
    {page::AccFollowedByDay, FormId::form_acc_all},
    {page::AccFollowedByWeek, FormId::form_acc_all},
    {page::AccFollowedByMonth, FormId::form_acc_all},
    {page::ConAddedByDay, FormId::form_con_all},
    {page::ConAddedByWeek, FormId::form_con_all},
    {page::ConAddedByMonth, FormId::form_con_all},
    {page::ConFollowedByDay, FormId::form_con_all},
    {page::ConFollowedByWeek, FormId::form_con_all},
    {page::ConFollowedByMonth, FormId::form_con_all},
};

// The rows stand in rising page numbers, each number once.
consteval bool pageRowsRise() {
    for (std::size_t i = 1; i < std::size(kPages); ++i) {
        if (kPages[i].number <= kPages[i - 1].number)
            return false;
    }
    return true;
}
static_assert(pageRowsRise(), "kPages lists each page once, in rising page numbers");

// The page with that number, or null for a number without a page.
const PageDef* FindPage(int pageNo);
