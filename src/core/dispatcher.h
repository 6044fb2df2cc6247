#pragma once

#include "core/kind.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The page dispatcher: the one way to show a numbered page. It records the page in the history
// as the mode asks, sets the page number and query scope, lets the page's main form load (View),
// moves the page's forms into the panes, shows them and hides the forms of the page before.

// Modes of G_VIEW; any other value acts like Show.
namespace view_mode {
constexpr int Record = 1;      // a new history entry with the call's values
constexpr int Show = 2;        // no history change (back, forward, keyword search)
constexpr int CopyCurrent = 3; // a copy of the current entry, so that back returns to it
constexpr int Relayout = 4;    // no history change, no View: re-place the page's forms
} // namespace view_mode

void G_VIEW(int pMode, int pPageNo, QString pStrCondition, int pRecordID, QDateTime pDate,
            int pRelatedPage, int pSelectScope, QString pEmail);

// G_VIEW for the current history entry (page, condition, record id, date, related-page flag,
// scope and e-mail); a scope copy that holds no number is reported like any error of G_VIEW.
void ShowHistoryEntry(int pMode);

// Hides every form whose shown-flag is set and clears the flag.
void HideShownForms();
// Creates every page form but the home page (those registered), hides it and clears its flag.
void HideAllForms();

// True when the page exists and its main form is registered.
bool PageAvailable(int pageNo);

// Asks for the query scope in the scope dialog, then shows the current page again for it.
void SelectScope();

// The condition that selects the records of the scope's member: empty under scope 0, a WHERE on
// the kind's member e-mail column under scope 1, none for any other scope.
std::optional<QString> MemberScopeCondition(Kind kind, int scope, const QString& email);
// The same for the current g_SelectScope and g_SelectEmail.
std::optional<QString> MemberScopeCondition(Kind kind);
// The kind whose member-scope condition a page takes when the scope changes (none: empty). The
// opportunity, account, contact and document pages follow the scope; the schedule does not.
std::optional<Kind> ScopeKindOfPage(int pageNo);
