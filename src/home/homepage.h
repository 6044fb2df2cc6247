#pragma once

#include "home/homesearch.h"

#include <QString>

// What the home page decides and whom it calls, without its window.
namespace home_page {

// The links of the home page, the control array `lbl_com` 35 to 60.
inline constexpr int kFirstLink = 35;
inline constexpr int kLastLink = 60;
enum Link : int {
    DeleteMembers = 35,
    InterfaceSettings = 36,
    ImportMember = 37,
    ImportTeam = 38,
    ExportTeam = 39,
    FirstStatistic = 40, // 40 to 46 by month, 47 to 53 by week, 54 to 60 by day
};
inline constexpr int kStatisticRows = 7;

// The links painted as statistic links (resting light green, highlighted under the mouse).
bool IsColouredLink(int index);

// The statistic page of link `index`: 45 + 3 × row + period, the row counted from 0 at the top
// of its frame and the period 2 by month, 1 by week, 0 by day. 0 for the other links.
int StatisticPage(int index);
// The caption of statistic link `index` for the current display names ("新增的项目机会").
QString StatisticCaption(int index);

// Shows the statistic page of link `index` for today and the current query scope, with a new
// history entry. A page that is not built yet is left alone.
void OpenStatisticPage(int index);

// The top bar that runs the record search of `option`, when it is built.
HomePageSearchTarget* TopBarOf(SearchOption option);

// Lets the data controls of the ten pages that bind grids to the team database go, in the order
// of the page sets: accounts, contacts, opportunities, documents, schedule. A form's own
// Close_Adodc does it where the form offers one; otherwise every data control it holds is closed.
void CloseDataControls();

// Refreshes the scope prompts of the opportunity, account, contact and document top bars.
void RefreshScopePrompts();

} // namespace home_page
