#pragma once

#include "core/kind.h"

#include <QString>

class Adodc;
class Connection;
class DataGrid;

// Row marks, follow stars and the column layout of the record lists. A `kind` outside the five
// kinds changes nothing.
//
// A list's data control selects the kind's team id, mark, star and member name first, then the
// kind's configured list columns (`SelectFields` of its list-column settings). Marks and stars
// are stored in the record tables, so they belong to the row, not to a list; the operations
// below act on the rows of the list on screen. Each reports its own errors through ShowError
// with its tag and returns normally; what it did before the error stays done.

// Clears the mark of every row of the kind's table, listed or not, then refreshes the list. Any
// other kind only refreshes the list.
void UnCheckAll(Adodc& adodc, Kind kind);
// The first half of UnCheckAll on a connection of the caller's: a list about to be bound clears
// the marks before its one refresh. A database that cannot be written keeps them. Throws
// ComError.
void ClearMarks(Connection& conn, Kind kind);

// Marks (mode 0), unmarks (1) or inverts the mark of (2) every row of the list on screen (the
// rows of the data control's recordset, as far as its filter lets them through). Nothing is
// written for an empty list. The list is not refreshed; the caller refreshes it.
void CheckRecordSet(Adodc& adodc, Kind kind, int mode);

// Sets (true) or clears (false) the follow star of the marked rows of the list on screen; the
// marks stay. No refresh.
void StarRecordSet(Adodc& adodc, Kind kind, bool star);

// Lays a list grid out from the kind's list-column settings: the team id hidden, the mark "√"
// and the star "*" 20 pixels wide, the member name "员工姓名" wide enough for a name with a title,
// then each configured column with its caption and width, or hidden (width 0, caption kept) when
// not visible; Yes/No columns show "√" and the opportunity's probability "@@@%". Any other kind
// changes nothing.
void SetDBgrid(DataGrid& grid, Kind kind);

// Stores the width the user gave a list column and reloads the kind's list-column settings.
// A fixed column (team id, mark, star, member name) has no settings row; nothing is stored.
void EditGridWidth(Kind kind, const QString& fieldName, int width);

// Connects a list grid's column resizes by the user to EditGridWidth for its kind.
void StoreGridWidths(DataGrid& grid, Kind kind);
