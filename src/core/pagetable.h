#pragma once

#include "core/pageform.h"

#include <QList>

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
    None,          // the page has no View
    List,          // (pPageNo, pStrCondition, pRecordID, pDate, pRelatedPage, scope, e-mail)
    ListWholeTeam, // as List, but with scope 0 and no e-mail: statistics of the whole team
    Record,        // (pStrCondition, pRecordID, pDate, pRelatedPage)
    Mail,          // (pPageNo, pStrCondition, pRecordID, pDate, pRelatedPage)
};

// When a schedule page resets g_SchFilter around its View.
enum class SchFilterReset { None, BeforeView, AfterView };

struct PageDef {
    FormId mainForm; // the form whose View is called; the page is built once it is registered
    ViewCall view;
    SchFilterReset schFilter;
    QList<Placement> placements; // in order
    QList<FormId> forms;         // the forms of the page, which the page switch leaves alone
};

// The page with that number, or null for a number without a page.
const PageDef* FindPage(int pageNo);
