#pragma once

#include <QString>

class Adodc;
class DataGrid;

// Row marks, follow stars and the column layout of the record lists. `kind` is the object kind
// code: 1 opportunity, 2 account, 3 contact, 4 schedule item, 5 document.
//
// A list's data control selects the kind's team id, mark, star and member name first, then the
// kind's configured list columns (`SelectFields` of its list-column settings). Marks and stars
// are stored in the record tables, so they belong to the row, not to a list; the operations
// below act on the rows of the list on screen. Each reports its own errors through ShowError
// with its tag and returns normally; what it did before the error stays done.

// Clears the mark of every row of the kind's table, listed or not, then refreshes the list. Any
// other kind only refreshes the list.
void UnCheckAll(Adodc& adodc, int kind);

// Marks (mode 0), unmarks (1) or inverts the mark of (2) every row of the list on screen (the
// rows of the data control's recordset, as far as its filter lets them through). Nothing is
// written for an empty list. The list is not refreshed; the caller refreshes it.
void CheckRecordSet(Adodc& adodc, int kind, int mode);

// Sets (true) or clears (false) the follow star of the marked rows of the list on screen; the
// marks stay. No refresh.
void StarRecordSet(Adodc& adodc, int kind, bool star);

// Lays a list grid out from the kind's list-column settings: the team id hidden, the mark "√"
// and the star "*" 20 pixels wide, the member name "员工姓名" 60 wide, then each configured
// column with its caption and width, or hidden (width 0, caption kept) when not visible; Yes/No
// columns show "√" and the opportunity's probability "@@@%". Any other kind changes nothing.
void SetDBgrid(DataGrid& grid, int kind);

// Stores the width the user gave a list column and reloads the kind's list-column settings.
// A fixed column (team id, mark, star, member name) has no settings row; nothing is stored.
void EditGridWidth(int kind, const QString& fieldName, int width);

// Connects a list grid's column resizes by the user to EditGridWidth for its kind.
void StoreGridWidths(DataGrid& grid, int kind);
