/*
 * Turns a choice in the operation combo into a list page of linked records. RunOperation stops
 * with a message when no ids are given; otherwise OpenLinkedRecords finds the page, has
 * LinkedRecordsCondition write the ids into a WHERE clause and opens the page through G_VIEW.
 */
#include "pages/schedule/schoperations.h"

#include "core/dispatcher.h"
#include "core/global.h"
#include "core/pagehistory.h"
#include "core/pagenumbers.h"
#include "platform/ui/seams.h"

#include <algorithm>

namespace schedule {

namespace {

// What one operation needs: the page to open, that page's team id column, and the saved query that
// links its records to schedule items.
struct Target {
    int page;
    const char* teamId;
    const char* linkQuery;
};

const Target* targetOf(int itemData) {
    static const Target targets[] = {
        {page::AccAll, "acc_team_id", "que_accounts_tasks"},
        {page::OppAll, "opp_team_id", "que_opportunities_tasks"},
        {page::ConAll, "con_team_id", "que_contacts_tasks"},
    };
    // The item data indexes the table directly, so its rows must keep the order of OperationItems
    // and LinkedRecords.
    return itemData >= 0 && itemData < 3 ? &targets[itemData] : nullptr;
}

} // namespace

QStringList OperationItems() {
    return {QStringLiteral("查看相关客户单位"), QStringLiteral("查看相关项目机会"),
            QStringLiteral("查看相关联系人")};
}

int LinkedListPage(int itemData) {
    const Target* t = targetOf(itemData);
    return t ? t->page : 0;
}

QString LinkedRecordsCondition(int itemData, std::vector<qint64> markedTeamIds) {
    const Target* t = targetOf(itemData);
    if (!t)
        return {};
    // The vector is a copy, free to be sorted. Ids 7, 3, 7 become 3, 7, and for item 0 the result
    // is " WHERE acc_team_id IN (SELECT DISTINCT acc_team_id FROM que_accounts_tasks WHERE
    // tas_team_id IN (3,7))".
    std::sort(markedTeamIds.begin(), markedTeamIds.end());
    markedTeamIds.erase(std::unique(markedTeamIds.begin(), markedTeamIds.end()),
                        markedTeamIds.end());
    // Team ids are numbers the program read itself: they enter as decimal digits.
    QStringList ids;
    ids.reserve(qsizetype(markedTeamIds.size()));
    for (qint64 id : markedTeamIds)
        ids << QString::number(id);
    // Keeps the IN list from being empty when no ids are passed.
    if (ids.isEmpty())
        ids << QStringLiteral("-1");
    // The saved queries join each link to its records by member id and member e-mail.
    return QStringLiteral(" WHERE %1 IN (SELECT DISTINCT %1 FROM %2 WHERE tas_team_id IN (%3))")
        .arg(QLatin1String(t->teamId), QLatin1String(t->linkQuery), ids.join(u','));
}

bool OpenLinkedRecords(int itemData, const std::vector<qint64>& markedTeamIds) {
    const int page = LinkedListPage(itemData);
    if (page == 0)
        return false;
    G_VIEW(view_mode::Record, page, LinkedRecordsCondition(itemData, markedTeamIds), 0, TodayDate(),
           0, g_SelectScope, g_SelectEmail);
    return true;
}

void RunOperation(int itemData, const std::vector<qint64>& markedTeamIds,
                  const QString& nothingMarked, QWidget* parent) {
    // Tested before the item, so with nothing marked the message appears whatever was chosen. With
    // ids but an unknown item, nothing opens.
    if (markedTeamIds.empty()) {
        ui::message(nothingMarked, ui::Icon::Information, ui::Buttons::Ok, ui::defaultTitle(),
                    parent);
        return;
    }
    OpenLinkedRecords(itemData, markedTeamIds);
}

} // namespace schedule
