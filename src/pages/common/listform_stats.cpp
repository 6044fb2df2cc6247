// The list form's statistics list: the rows of the page, their clicks and the selected row.
#include "pages/common/listform.h"

#include "core/global.h"
#include "core/guarded.h"
#include "core/pagehistory.h"
#include "core/progress.h"
#include "pages/common/leftpane.h"
#include "platform/grid/adodc.h"
#include "platform/ui/seams.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

namespace listpages {

namespace {
// SetList appends these two after the text and count titles, so they head columns 2 and 3, counted
// from zero.
const QString kDateColumnTitles[] = {QStringLiteral("开始日期"), QStringLiteral("结束日期")};
} // namespace

// Rebuilds the list for one page: old rows go first, then the titles are set, the statistics run
// and one tree item is added per StatRow. A page without a StatPage leaves the list empty with no
// columns.
void ListForm::SetList(int pPageNo, int pSelectScope, const QString& pEmail) {
    Guarded(m_kind.tags.setList, [&] {
        lv_listall->clear();
        lv_listall->setColumnCount(0);
        m_statRows.clear();
        m_statPage = pPageNo;
        // A page without statistics counts its members once its list is read (View).
        const StatPage* page = m_kind.statPage(pPageNo);
        if (LeftPaneForm* left = leftPane(); left && !(page && page->keepsMemberList))
            left->HideMemberList();
        if (!page)
            return;
        lbl_StatInfo->setText(page->caption());
        QStringList titles{page->keyTitle.isEmpty() ? QStringLiteral("统计内容") : page->keyTitle,
                           QStringLiteral("数量")};
        if (page->timeBuckets)
            titles << kDateColumnTitles[0] << kDateColumnTitles[1];
        lv_listall->setHeaderLabels(titles);
        // A header stretches its last visible section by default, which would override the width
        // of 100 given to the count column.
        lv_listall->header()->setStretchLastSection(false);
        lv_listall->setColumnWidth(0, 140);
        lv_listall->setColumnWidth(1, 100);
        if (page->timeBuckets) {
            // The dates stay out of sight here; the getters below read them from m_statRows, not
            // from the cells.
            lv_listall->setColumnHidden(2, true);
            lv_listall->setColumnHidden(3, true);
        }
        // The tree is built from m_statRows in the same order, so an item's top-level index is
        // also its index in m_statRows. The getters and StatRowClicked rely on this: sorting the
        // tree alone would make them read another row.
        RunStatistics(*page, pSelectScope, pEmail, m_statRows);
        for (const StatRow& row : m_statRows) {
            QStringList cells{row.text, QString::number(row.count)};
            if (page->timeBuckets)
                cells << vdate::shortDate(row.firstDay) << vdate::shortDate(row.endDay);
            lv_listall->addTopLevelItem(new QTreeWidgetItem(cells));
        }
    });
}

// Guards each index into m_statRows in the getters: there must be a current item, it must be a
// top-level one, and its index must lie inside m_statRows.
bool ListForm::HasSetlistSelection() const {
    QTreeWidgetItem* item = lv_listall->currentItem();
    return item && lv_listall->indexOfTopLevelItem(item) >= 0 &&
           lv_listall->indexOfTopLevelItem(item) < m_statRows.size();
}

QString ListForm::Get_Setlist_Item() const {
    return HasSetlistSelection()
               ? m_statRows[lv_listall->indexOfTopLevelItem(lv_listall->currentItem())].text
               : QString();
}

QString ListForm::Get_Setlist_Condition() const {
    return HasSetlistSelection()
               ? m_statRows[lv_listall->indexOfTopLevelItem(lv_listall->currentItem())].condition
               : QString();
}

// Without a selected row, or on a page whose rows carry no days, the answer is today and not an
// invalid date.
QDate ListForm::Get_Setlist_iFirstDay() const {
    const StatPage* page = m_kind.statPage(g_PageNo);
    if (!page || !page->timeBuckets || !HasSetlistSelection())
        return ui::clock().today();
    return m_statRows[lv_listall->indexOfTopLevelItem(lv_listall->currentItem())].firstDay;
}

QDate ListForm::Get_Setlist_iEndDay() const {
    const StatPage* page = m_kind.statPage(g_PageNo);
    if (!page || !page->timeBuckets || !HasSetlistSelection())
        return ui::clock().today();
    return m_statRows[lv_listall->indexOfTopLevelItem(lv_listall->currentItem())].endDay;
}

// Turns a clicked statistics row into the list's condition, stores that in the page history,
// rebinds the list, then refreshes the member counts and the lower area.
void ListForm::StatRowClicked(int row) {
    Guarded(m_kind.tags.itemClick, [&] {
        if (row < 0 || row >= m_statRows.size())
            return;
        lv_listall->setCurrentItem(lv_listall->topLevelItem(row));
        const QString rowCondition = m_statRows[row].condition;
        const QString condition =
            RowClickCondition(m_kind, rowCondition, g_SelectScope, g_SelectEmail);
        // Lowered before SetQuery rebinds the list; the new current record is shown once, by
        // ShowDetailOrRelated below.
        m_kind.current().rowFollow = 0;
        g_History.c_StrCondition = condition;
        g_History.Update();
        ProgressRun progress(5);
        progress.step(1);
        SetQuery(condition);
        // The counts are taken from the recordset of Adodc1, so this must follow SetQuery.
        progress.step(2);
        // The member counts of the row are those of the rows it lists.
        if (LeftPaneForm* left = leftPane())
            left->Set_NameList(g_PageNo, Adodc1->recordset().get());
        progress.step(4);
        ShowDetailOrRelated(g_RelatedPage);
        progress.step(5);
    });
}

} // namespace listpages
