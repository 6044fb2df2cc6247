#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

// The operations on marked schedule items, one for the day list, the week view and the month
// view: each opens the list page of the accounts, opportunities or contacts linked to the marked
// items. The views hand over the team ids of the items they mark among those they show, so an
// item marked on another page (or left marked from before) never counts, and the page opened
// names those items by id: going back and forth in the history lists the same records again.
namespace schedule {

// Items of the operation combo, by item data (the position).
enum LinkedRecords { LinkedAccounts = 0, LinkedOpportunities = 1, LinkedContacts = 2 };
QStringList OperationItems();
inline const QString kOperationPrompt = QStringLiteral("更多功能(对选择的记录)");

// The list page of item `itemData` (12 accounts, 3 opportunities, 22 contacts); 0 for another.
int LinkedListPage(int itemData);

// The condition of that page: the records linked to one of the schedule items with these team
// ids, each link read with its member's e-mail (ids are member-local), so a record of another
// member with the same id is not listed. Empty for another item.
QString LinkedRecordsCondition(int itemData, std::vector<qint64> markedTeamIds);

// Opens the list page of item `itemData` for the marked items with a new history entry (back
// returns to the schedule page). Returns false, opening nothing, for an item of no kind.
bool OpenLinkedRecords(int itemData, const std::vector<qint64>& markedTeamIds);

// The operation as the week and month views run it: with nothing marked the view's message
// (`nothingMarked`), otherwise OpenLinkedRecords. Throws ComError.
void RunOperation(int itemData, const std::vector<qint64>& markedTeamIds,
                  const QString& nothingMarked, QWidget* parent);

} // namespace schedule
