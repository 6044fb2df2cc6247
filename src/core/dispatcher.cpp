/*
 * Turns a page number into visible forms, and keeps the history, the page number and the query
 * scope in step with it. G_VIEW is the entry; ShowHistoryEntry and SelectScope gather their
 * arguments from g_History and go through it. Inside, dispatch writes the history and the globals,
 * looks the page up, loads its main form, places the forms and finally hides those of the page
 * before. The bShown flag of each form carries the state from one page switch to the next.
 */
#include "core/dispatcher.h"

#include "core/errorreport.h"
#include "core/global.h"
#include "core/guarded.h"
#include "core/pagehistory.h"
#include "core/pageregistry.h"
#include "core/pagetable.h"
#include "platform/db/comerror.h"
#include "platform/db/dialect.h"

namespace {

const QString kTag = QStringLiteral("G_VIEW");

struct Origin {
    double left, top;
};

Origin originOf(Pane pane) {
    switch (pane) {
    case Pane::Left:
        return {g_LeftL, g_LeftT};
    case Pane::Top:
        return {g_TopL, g_TopT};
    case Pane::Main:
        return {g_MainL, g_MainT};
    case Pane::Lower:
        break;
    }
    return {g_LowL, double(g_LowT)};
}

// The page table names a form only by id, so the View interface is found by a run-time cast. A
// mismatch throws rather than returning null, which lets callView use the result without a check.
template <class View> View& viewOf(PageForm* form, FormId id) {
    auto* view = dynamic_cast<View*>(form);
    if (!view) // registration checks the class, so only a broken registry gets here
        throw ComError(438, QStringLiteral("对象不支持该属性或方法"), FormName(id));
    return *view;
}

// Forms take differing parts of the request: a record view gets neither page number nor scope, a
// mail view gets the page number but no scope or e-mail, and a list view gets everything.
// ViewCall::None loads nothing, yet the page's forms are still placed.
void callView(const PageDef& page, PageForm* form, int pPageNo, const QString& pStrCondition,
              int pRecordID, const QDateTime& pDate, int pRelatedPage, int pSelectScope,
              const QString& pEmail) {
    switch (page.view) {
    case ViewCall::None:
        break;
    case ViewCall::List:
        viewOf<ListViewForm>(form, page.mainForm)
            .View(pPageNo, pStrCondition, pRecordID, pDate, pRelatedPage, pSelectScope, pEmail);
        break;
    case ViewCall::Record:
        viewOf<RecordViewForm>(form, page.mainForm)
            .View(pStrCondition, pRecordID, pDate, pRelatedPage);
        break;
    case ViewCall::Mail:
        viewOf<MailViewForm>(form, page.mainForm)
            .View(pPageNo, pStrCondition, pRecordID, pDate, pRelatedPage);
        break;
    }
}

void dispatch(int pMode, int pPageNo, const QString& pStrCondition, int pRecordID,
              const QDateTime& pDate, int pRelatedPage, int pSelectScope, const QString& pEmail) {
    if (pMode == view_mode::Record) {
        g_History.AddItem(pPageNo, pStrCondition, pRecordID, pDate, pRelatedPage, pSelectScope,
                          pEmail);
    } else if (pMode == view_mode::CopyCurrent) {
        const PageHistory& h = g_History;
        // SelectScopeNumber() is evaluated before AddItem runs, so if it throws, no entry is added
        // and the globals below keep their values.
        g_History.AddItem(h.c_PageNo, h.c_StrCondition, h.c_RecordID, h.c_Date, h.c_RelatedPage,
                          h.SelectScopeNumber(), h.c_Email);
    }

    // These are set before the form loads, because MemberScopeCondition(kind) reads the scope and
    // e-mail from them.
    g_PageNo = pPageNo;
    g_SelectScope = pSelectScope;
    g_SelectEmail = pEmail;

    const PageDef* page = FindPage(pPageNo);
    if (!page)
        return;
    PageForms& forms = pageForms();
    PageForm* main = forms.form(page->mainForm);
    if (!main)
        return; // the page is not built

    // BeforeView makes the load run with the filter already at 0; AfterView lets the load see the
    // old filter once and then drops it. A relayout touches neither data nor filter.
    if (pMode != view_mode::Relayout) {
        if (page->schFilter == SchFilterReset::BeforeView)
            g_SchFilter = 0;
        callView(*page, main, pPageNo, pStrCondition, pRecordID, pDate, pRelatedPage, pSelectScope,
                 pEmail);
        if (page->schFilter == SchFilterReset::AfterView)
            g_SchFilter = 0;
    }

    for (const Placement& p : page->placements) {
        PageForm* form = forms.form(p.form);
        if (!form)
            continue;
        const Origin o = originOf(p.pane);
        form->Move(o.left, o.top);
        if (p.show)
            form->ShowForm();
    }

    // Page switch: the new page's forms are spared, every other shown form is hidden.
    for (FormId id : page->forms) {
        if (PageForm* form = forms.existing(id))
            form->bShown = false;
    }
    HideShownForms();
    for (FormId id : page->forms) {
        if (PageForm* form = forms.existing(id))
            form->bShown = true;
    }
}

} // namespace

// Text and date are taken by value: ShowHistoryEntry and SelectScope pass members of g_History,
// which AddItem may change while the call is still using them.
void G_VIEW(int pMode, int pPageNo, QString pStrCondition, int pRecordID, QDateTime pDate,
            int pRelatedPage, int pSelectScope, QString pEmail) {
    // Declared outside the guarded call so that it outlives it: an error reported through
    // ShowError is held until the layout has ended. When one G_VIEW runs within another, only the
    // outermost shows the reports.
    const ReportsAfterLayout held;
    Guarded(kTag, [&] {
        dispatch(pMode, pPageNo, pStrCondition, pRecordID, pDate, pRelatedPage, pSelectScope,
                 pEmail);
    });
}

void ShowHistoryEntry(int pMode) {
    int scope = 0;
    // The scope is read under its own guard, since evaluating it among the arguments of G_VIEW
    // would place an error outside that function's guard. On failure the current page stays.
    if (!Guarded(kTag, [&] { scope = g_History.SelectScopeNumber(); }))
        return;
    const PageHistory& h = g_History;
    G_VIEW(pMode, h.c_PageNo, h.c_StrCondition, h.c_RecordID, h.c_Date, h.c_RelatedPage, scope,
           h.c_Email);
}

void HideShownForms() {
    PageForms& forms = pageForms();
    for (int i = 0; i < kFormCount; ++i) {
        // existing() is used here because a form that was never created has nothing to hide;
        // HideAllForms uses form(), which creates it.
        PageForm* form = forms.existing(FormId(i));
        if (form && form->bShown) {
            form->Hide();
            form->bShown = false;
        }
    }
}

void HideAllForms() {
    PageForms& forms = pageForms();
    for (const FormRow& row : kForms) {
        if (!row.hiddenAtLoad)
            continue;
        if (PageForm* form = forms.form(row.id)) {
            form->Hide();
            form->bShown = false;
        }
    }
}

bool PageAvailable(int pageNo) {
    const PageDef* page = FindPage(pageNo);
    return page && pageForms().isRegistered(page->mainForm);
}

// An empty string and no value differ: the first selects all records, the second says that the
// scope has no condition of this kind. Callers must check before dereferencing unless the scope is
// known to be 0 or 1.
std::optional<QString> MemberScopeCondition(Kind kind, int scope, const QString& email) {
    if (scope == 0)
        return QString();
    if (scope != 1)
        return std::nullopt;
    return QStringLiteral(" WHERE ") + kindInfo(kind).emailColumn() + u'=' + sql::quote(email);
}

std::optional<QString> MemberScopeCondition(Kind kind) {
    return MemberScopeCondition(kind, g_SelectScope, g_SelectEmail);
}

std::optional<Kind> ScopeKindOfPage(int n) {
    const PageDef* page = FindPage(n);
    return page ? page->scopeKind : std::nullopt;
}

void SelectScope() {
    PageForms& forms = pageForms();
    if (!forms.scopeDialog())
        return; // the scope dialog is not built
    QWidget* owner = forms.host() ? forms.host()->window() : nullptr;
    forms.scopeDialog()(owner);

    QString condition;
    if (g_SelectScope == 1) {
        if (const auto kind = ScopeKindOfPage(g_History.c_PageNo))
            condition = *MemberScopeCondition(*kind);
    } else if (g_SelectScope != 0) {
        return;
    }
    const PageHistory& h = g_History;
    // Recorded as a new entry, so going back returns to the page under its earlier scope.
    G_VIEW(view_mode::Record, h.c_PageNo, condition, h.c_RecordID, h.c_Date, h.c_RelatedPage,
           g_SelectScope, g_SelectEmail);
}
