// The mark cells of every kind's list: a click on a row's mark cell brings up the row's check box,
// also on the first row of a freshly shown list, where the grid's current cell starts.
#include "page_fixture.h"
#include "pages/accounts/acckind.h"
#include "pages/contacts/conkind.h"
#include "pages/documents/dockind.h"
#include "pages/opportunities/oppkind.h"
#include "pages/schedule/schkind.h"
#include "platform/grid/cellcheckbox.h"
#include "platform/grid/datagrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <array>

namespace {

class ListMarkTest : public PageTest {
protected:
    // Record `id` of Anna's of the kind of list `k`, in the list its all-records page shows: for
    // the schedule, an item of the day the day list shows.
    void listedRecord(const listpages::ListKind& k, int id) {
        if (k.kind == Kind::Task)
            shownTask(kAnna, id, QStringLiteral("拜访"), at(2007, 4, 11), Variant());
        else
            record(k.kind, kAnna, id);
    }
};

// A click of the left button at `pos` of `w`, as the user gives it.
void click(QWidget* w, const QPoint& pos) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

constexpr std::array kEveryListKind{AccountListKind, OpportunityListKind, DocumentListKind,
                                    ContactListKind, ScheduleListKind};

listpages::ListForm& listOf(const listpages::ListKind& k) {
    return dynamic_cast<listpages::ListForm&>(*pageForms().form(k.forms().list));
}

} // namespace

TEST_F(ListMarkTest, ClickOnTheFirstRowsMarkCellOfAFreshListMarksIt) {
    members({kAnna});
    host.show();
    for (const auto& descriptor : kEveryListKind) {
        const listpages::ListKind& k = descriptor();
        const KindInfo& info = kindInfo(k.kind);
        SCOPED_TRACE(info.table.toStdString());
        listedRecord(k, 1);
        record(k.kind, kAnna, 2);

        show(k.allPage);
        auto& list = listOf(k);
        DataGrid& grid = *list.dg_listall;
        ASSERT_GE(grid.model()->rowCount(), 1);
        const QModelIndex mark = grid.model()->index(0, 1);
        ASSERT_EQ(grid.currentIndex(), mark); // where a fresh list starts
        click(grid.viewport(), grid.visualRect(mark).center());
        ASSERT_FALSE(list.chk_select->isHidden());
        EXPECT_FALSE(list.chk_select->isChecked());
        list.chk_select->click();
        const Variant id = list.Adodc1->recordset()->field(info.idColumn());
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 <> 0 AND %3 = ? AND %4 = ?")
                      .arg(info.table, info.column("check"), info.emailColumn(), info.idColumn()),
                  {kAnna, id}),
            1);
    }
    EXPECT_TRUE(reportTags().isEmpty()) << reportTags().join(u'|').toStdString();
}

// The box belongs to its cell of the list on screen: a tick marks the row it is drawn on, also
// after the list's current row has moved without it, and a new list never inherits it.
TEST_F(ListMarkTest, TheMarkBoxMarksItsOwnRowAndGoesWithTheList) {
    members({kAnna});
    host.show();
    for (const auto& descriptor : kEveryListKind) {
        const listpages::ListKind& k = descriptor();
        const KindInfo& info = kindInfo(k.kind);
        SCOPED_TRACE(info.table.toStdString());
        for (int id = 1; id <= 3; ++id)
            listedRecord(k, id);

        show(k.allPage);
        auto& list = listOf(k);
        const auto& rs = list.Adodc1->recordset();
        ASSERT_EQ(rs->recordCount(), 3);
        // The detail form's "末一页": the row follow is armed and the grid follows to the last row,
        // whose mark cell gets the box.
        list.MoveEnd();
        ASSERT_FALSE(list.chk_select->isHidden());
        ASSERT_EQ(list.chk_select->row(), 2);
        const Variant last = rs->value(2, rs->fieldIndex(info.idColumn()));

        // The list moves back to its first row without the row follow; the box stays drawn on
        // the last row, and that is the row its tick marks.
        k.current().rowFollow = 0;
        rs->moveFirst();
        list.chk_select->click();
        const QString marked = QStringLiteral("SELECT %1 FROM %2 WHERE %3 <> 0")
                                   .arg(info.idColumn(), info.table, info.column("check"));
        EXPECT_EQ(count(marked), last.toLong());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(marked)), 1);

        // The list bound again: the box is gone, and a tick can no longer reach any row.
        show(k.allPage);
        EXPECT_TRUE(list.chk_select->isHidden());
        list.chk_select->click();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(marked)), 0);
    }
    EXPECT_TRUE(reportTags().isEmpty()) << reportTags().join(u'|').toStdString();
}
