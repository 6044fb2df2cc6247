#pragma once

#include <QString>

// The keyword search of the record pages' top bars. `kind` is the object kind code: 1
// opportunity, 2 account, 3 contact, 4 schedule item, 5 document.

// The condition string (" WHERE" and one test per searched column of the kind, joined by OR)
// that selects the records with `word` anywhere in one of those columns. The word matches
// literally (%, _, ', [ and \ are plain characters) and ignoring the case of Latin letters.
// Empty for a kind outside 1 to 5.
QString KeySearchCondition(int kind, const QString& word);

// The list page the search of a kind shows (3, 12, 22, 32, 40); 0 for another kind.
int KeySearchPage(int kind);

// Shows the kind's list page (G_VIEW without a history entry, for the current query scope) with
// the records holding the search text, leading and trailing blanks removed, and hides the member
// list of the kind's left pane with its headings, whose counts would not match the result. A
// blank text or another kind does nothing. Errors are reported with the tag "Err_Key_Search".
void Key_Search(int kind, const QString& text);
