#pragma once

#include "core/kind.h"

#include <QString>

// The keyword search of the record pages' top bars (the kind's searchColumns and searchPage).

// The condition string (" WHERE" and one test per searched column of the kind, joined by OR)
// that selects the records with `word` anywhere in one of those columns. "%" and "_" in the word
// are wildcards (any run of characters, any one character); quotes, brackets and every other
// character stand for themselves; Latin letters match ignoring case.
// Empty for a value outside the five kinds.
QString KeySearchCondition(Kind kind, const QString& word);

// The list page the search of a kind shows (its KindInfo::searchPage); 0 for another kind.
int KeySearchPage(Kind kind);

// Shows the kind's list page (G_VIEW without a history entry, for the current query scope) with
// the records holding the search text, leading and trailing blanks removed, and hides the member
// list of the kind's left pane with its headings, whose counts would not match the result. A
// blank text or another kind does nothing. Errors are reported with the tag "Err_Key_Search".
void Key_Search(Kind kind, const QString& text);
