#include "accrel_fixture.h"
#include "pages/accounts/form_acc_related.h"
#include "pages/common/boxes/contactbox.h"
#include "pages/common/boxes/documentbox.h"
#include "pages/common/boxes/opportunitybox.h"
#include "pages/common/boxes/taskbox.h"
#include "pages/common/linklabel.h"
#include "platform/grid/datagrid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

using namespace accrel_test;

class AccRelatedTabsTest : public AccountPagesTest {
protected:
    form_acc_related& related() {
        auto* f = form<form_acc_related>(FormId::form_acc_related);
        if (!f->bShown)
            f->ShowForm();
        return *f;
    }
    // Shows the related records of account `id` of member `email` on `tab`.
    form_acc_related& showFor(int id, const QString& email, int tab = 0) {
        current(id, email);
        form_acc_related& f = related();
        f.SSTab1->setCurrentIndex(tab); // the click runs only when the tab changes
        f.show_acc_related();
        return f;
    }
    QStringList tabTexts(form_acc_related& f) {
        QStringList texts;
        for (int i = 0; i < f.SSTab1->count(); ++i)
            texts << f.SSTab1->tabText(i);
        return texts;
    }
    QStringList gridColumn(form_acc_related& f, int tab, int column) {
        QStringList texts;
        const auto* model = f.tabGrid(tab)->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, column).data().toString();
        return texts;
    }
    boxes::TaskBox* tasks(form_acc_related& f) { return f.taskBox(); }
};

TEST_F(AccRelatedTabsTest, TabCountsAreThoseOfTheAccountsOwnMember) {
    form_acc_related& anna = showFor(2, kAnna);
    EXPECT_EQ(tabTexts(anna),
              (QStringList{QStringLiteral("日程安排(2)"), QStringLiteral("联系人(1)"),
                           QStringLiteral("项目机会(1)"), QStringLiteral("文档附件(2)")}));
    // Bob's account 2 has his own links only; his link from account 5 does not count.
    form_acc_related& bob = showFor(2, kBob);
    EXPECT_EQ(tabTexts(bob),
              (QStringList{QStringLiteral("日程安排(1)"), QStringLiteral("联系人(1)"),
                           QStringLiteral("项目机会(0)"), QStringLiteral("文档附件(0)")}));
    EXPECT_TRUE(reportTags().isEmpty());
}

// A count that cannot be read is reported and ends the counting; the active tab still binds.
TEST_F(AccRelatedTabsTest, AFailedCountStillShowsTheActiveTab) {
    exec(QStringLiteral("DROP TABLE opportunities_accounts"));
    form_acc_related& f = showFor(2, kAnna);
    EXPECT_EQ(reportTags(), QStringList{QStringLiteral("Account Related Err_initTab")});
    EXPECT_EQ(f.SSTab1->tabText(1), QStringLiteral("联系人(1)"));
    EXPECT_EQ(f.SSTab1->tabText(3), QStringLiteral("文档附件")); // not counted after the failure
    EXPECT_EQ(f.taskBox()->txt_sch_subject->text(), QStringLiteral("电话回访"));
}

TEST_F(AccRelatedTabsTest, TabsListTheLinkedRecordsAndShowTheFirst) {
    form_acc_related& f = showFor(2, kAnna);
    EXPECT_EQ(gridColumn(f, 0, 1),
              (QStringList{QStringLiteral("2007-4-1"), QStringLiteral("2007-4-5")}));
    EXPECT_EQ(f.tabGrid(0)->column(1).caption(), QStringLiteral("联系日期"));
    EXPECT_EQ(f.tabGrid(0)->column(0).width(), 0);
    EXPECT_EQ(tasks(f)->txt_sch_subject->text(), QStringLiteral("电话回访"));
    EXPECT_EQ(f.shownId(Kind::Task), 10);

    f.SSTab1->setCurrentIndex(1); // the user picks the contacts tab
    EXPECT_EQ(gridColumn(f, 1, 1), QStringList{QStringLiteral("张三")});
    EXPECT_EQ(f.contactBox()->txt_con_name->text(), QStringLiteral("张三"));

    // The document link without its record is counted but not listed.
    f.SSTab1->setCurrentIndex(3);
    EXPECT_EQ(gridColumn(f, 3, 1), QStringList{QStringLiteral("报价单")});

    // Bob's account 2: his contact 21, not Anna's 20 nor his own 20 of account 5.
    showFor(2, kBob, 1);
    EXPECT_EQ(gridColumn(f, 1, 1), QStringList{QStringLiteral("王五")});
    EXPECT_EQ(f.contactBox()->txt_con_name->text(), QStringLiteral("王五"));
    EXPECT_EQ(f.contactBox()->txt_con_account->text(), QStringLiteral("东方机械"));

    // An account without opportunities: an empty grid and the empty record.
    f.SSTab1->setCurrentIndex(2);
    EXPECT_EQ(f.tabGrid(2)->model()->rowCount(), 0);
    EXPECT_EQ(f.opportunityBox()->txt_opp_name->text(), QString());
    EXPECT_EQ(f.shownId(Kind::Opportunity), 0);
}

TEST_F(AccRelatedTabsTest, GridFollowsItsRowOnlyOnceTouched) {
    form_acc_related& f = showFor(2, kAnna);
    const auto& rs = f.Adodc1->recordset();
    auto* subject = tasks(f)->txt_sch_subject;

    rs->moveNext(); // a move of the binding's own kind shows nothing
    EXPECT_EQ(subject->text(), QStringLiteral("电话回访"));
    f.gridInput(0, related::GridInput::MouseDown); // the first press shows the current row
    EXPECT_EQ(subject->text(), QStringLiteral("上门拜访"));
    rs->movePrevious(); // armed: every move shows the new row
    EXPECT_EQ(subject->text(), QStringLiteral("电话回访"));

    // A refresh disarms the grid again.
    f.show_acc_related();
    rs->moveNext();
    EXPECT_EQ(subject->text(), QStringLiteral("电话回访"));

    // A key on an empty grid is discarded and arms it.
    showFor(3, kAnna);
    int key = Qt::Key_Down;
    f.gridInput(0, related::GridInput::KeyDown, &key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(f.showFlags().iShowTas, 1);
}

TEST_F(AccRelatedTabsTest, HeaderClicksAlternateTheSortDirection) {
    form_acc_related& f = showFor(2, kAnna);
    const auto& rs = f.Adodc1->recordset();
    f.gridHeadClick(0, 1);
    EXPECT_EQ(rs->sort(), QStringLiteral("tas_date ASC"));
    f.gridHeadClick(0, 1);
    EXPECT_EQ(rs->sort(), QStringLiteral("tas_date DESC"));
    EXPECT_EQ(gridColumn(f, 0, 1),
              (QStringList{QStringLiteral("2007-4-5"), QStringLiteral("2007-4-1")}));
    f.gridHeadClick(0, 3);
    EXPECT_EQ(rs->sort(), QStringLiteral("tas_subject ASC"));
}

// The page opened by a double click lists exactly the grid's records, in a new history entry
// that Back leaves again for the same account.
TEST_F(AccRelatedTabsTest, DoubleClickOpensTheLinkedRecordsListInANewHistoryEntry) {
    struct Jump {
        int tab;
        int page;
        QString source;
    };
    const Jump jumps[] = {{0, 32, QStringLiteral("tasks")},
                          {1, 22, QStringLiteral("que_contacts_accounts")},
                          {2, 3, QStringLiteral("opportunities")},
                          {3, 40, QStringLiteral("documents")}};
    current(2, kBob); // the list's double click on Bob's account 2
    for (const Jump& jump : jumps) {
        SCOPED_TRACE(jump.page);
        G_VIEW(view_mode::Record, 11, QString(), 2, TodayDate(), 0, 0, QString());
        form_acc_related& f = related();
        ASSERT_EQ(g_CurAccEmail, kBob);
        f.SSTab1->setCurrentIndex(jump.tab);
        const int gridRows = f.tabGrid(jump.tab)->model()->rowCount();
        const int entries = g_History.ListCount;

        f.gridDblClick(jump.tab);
        EXPECT_EQ(g_lastJump.page, jump.page);
        EXPECT_EQ(g_History.ListCount, entries + 1);
        EXPECT_EQ(g_History.c_PageNo, jump.page);
        EXPECT_EQ(g_History.c_RelatedPage, -1);
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM ") + jump.source + g_lastJump.condition),
            gridRows);

        // Back: the detail page of Bob's account, not Anna's account with the same id.
        g_History.MovePrevious();
        ShowHistoryEntry(view_mode::Show);
        EXPECT_EQ(g_PageNo, 11);
        EXPECT_EQ(g_CurAccEmail, kBob);
        EXPECT_EQ(f.SSTab1->tabText(0), QStringLiteral("日程安排(1)"));
    }
    EXPECT_TRUE(reportTags().isEmpty());
}

TEST_F(AccRelatedTabsTest, GroupMailKeepsTheOriginInTheHistory) {
    form_acc_related& f = showFor(2, kBob, 1);
    g_History.AddItem(11, QString(), 2, TodayDate(), 0, 0, QString());
    const int entries = g_History.ListCount;
    ASSERT_NE(f.cmd_con_sendmail, nullptr);
    f.cmd_con_sendmail->click();
    EXPECT_EQ(g_lastJump.page, 43);
    EXPECT_EQ(g_History.ListCount, entries + 1);
    EXPECT_EQ(g_History.c_PageNo, 11); // a copy of the page of origin
    const auto recipients = conn->query(
        QStringLiteral("SELECT con_lastname FROM que_contacts_accounts") + g_lastJump.condition);
    ASSERT_EQ(recipients->recordCount(), 1);
    EXPECT_EQ(recipients->field(0).str(), QStringLiteral("王五"));
}

TEST_F(AccRelatedTabsTest, SetUpFollowsTheRelationSettings) {
    exec(QStringLiteral("UPDATE interface SET object_visible = 0, object_description = '相关人员' "
                        "WHERE object_name IN ('acc_sch', 'acc_con')"));
    exec(QStringLiteral(
        "UPDATE interface SET object_description = '商机' WHERE object_name = 'acc_opp'"));
    form_acc_related& f = showFor(2, kAnna, 2);
    EXPECT_FALSE(f.SSTab1->isTabVisible(0));
    EXPECT_FALSE(f.SSTab1->isTabVisible(1));
    EXPECT_EQ(f.SSTab1->tabText(2), QStringLiteral("商机(1)"));
    EXPECT_EQ(f.SSTab1->tabText(1), QString()); // a hidden tab keeps its caption
    EXPECT_EQ(f.taskBox()->cbo_sch_time->count(), 0);

    // Every tab hidden: the tab control hides and a refresh does nothing.
    exec(QStringLiteral("UPDATE interface SET object_visible = 0 WHERE object_name LIKE 'acc_%'"));
    f.InitInterface();
    EXPECT_TRUE(f.SSTab1->isHidden());
    f.Adodc1->close();
    f.show_acc_related();
    EXPECT_FALSE(f.Adodc1->recordset()->isOpen());

    // A second set-up refills the time lists rather than doubling them.
    exec(QStringLiteral("UPDATE interface SET object_visible = 1 WHERE object_name LIKE 'acc_%'"));
    f.InitInterface();
    f.taskBox()->cbo_sch_time->setEditText(QStringLiteral("9:30"));
    f.InitInterface();
    EXPECT_EQ(f.taskBox()->cbo_sch_time->count(), 48);
    EXPECT_EQ(f.taskBox()->cbo_sch_time->currentText(), QStringLiteral("9:30"));
    EXPECT_EQ(f.taskBox()->lbl_sch_subject->text().endsWith(QStringLiteral("：")), true);

    // A relation row missing from the settings is reported and stops the set-up there.
    exec(QStringLiteral("DELETE FROM interface WHERE object_name = 'acc_opp'"));
    f.InitInterface();
    EXPECT_EQ(reportTags(), QStringList{QStringLiteral("Account Related Err_InitInterface")});
}

TEST_F(AccRelatedTabsTest, ZoomAndMemoBoxes) {
    form_acc_related& f = showFor(2, kAnna, 1);
    const int tab = 1;
    LinkLabel* zoom = f.zoomLabel(tab);
    QTextEdit* history = f.contactBox()->rtxt_con_sch;
    QTextEdit* memo = f.contactBox()->rtxt_con_memo;
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->objectName(), QStringLiteral("lbl_con_scale"));
    const QRect small = history->geometry();
    Q_EMIT zoom->clicked();
    EXPECT_EQ(zoom->text(), QStringLiteral("缩小框"));
    EXPECT_EQ(history->width(), ui::twips(8610));
    showFor(3, kAnna, 1); // another account keeps the zoom
    EXPECT_EQ(zoom->text(), QStringLiteral("缩小框"));
    f.toggleZoom(tab);
    EXPECT_EQ(zoom->text(), QStringLiteral("放大框"));
    EXPECT_EQ(history->geometry(), small);

    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(memo, &in);
    EXPECT_EQ(memo->height(), ui::twips(2610));
    f.tabMouseMove();
    EXPECT_EQ(memo->height(), ui::twips(330));
}

TEST_F(AccRelatedTabsTest, DocumentsOpenOnlyAsExistingLocalFiles) {
    form_acc_related& f = showFor(2, kAnna, 3);
    boxes::DocumentBox* doc = f.documentBox();
    EXPECT_TRUE(doc->txt_doc_path->isReadOnly());
    f.openDocument(); // /nonexistent/quote.pdf
    EXPECT_TRUE(opener.opened.isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("找不到")));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("报价单.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    doc->txt_doc_path->setText(QStringLiteral("  ") + path);
    doc->txt_doc_name->setText(QStringLiteral("/etc/passwd")); // the name box is not the path
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(doc->txt_doc_name, &dbl);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0], QUrl::fromLocalFile(path));
}

TEST_F(AccRelatedTabsTest, OptionBoxesFillTheirPickListsOnFocus) {
    exec(QStringLiteral("INSERT INTO options (opt_object, opt_name, opt_description) "
                        "VALUES ('opp', 'phase', '谈判'), ('opp', 'phase', '签约')"));
    form_acc_related& f = showFor(2, kAnna, 2);
    QComboBox* stage = f.opportunityBox()->cbo_opp_stage;
    stage->setEditText(QStringLiteral("自定义"));
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(stage, &in);
    EXPECT_GE(stage->count(), 2);
    EXPECT_GE(stage->findText(QStringLiteral("签约")), 0);
    EXPECT_EQ(stage->currentText(), QStringLiteral("自定义"));
}

// A name column wider than its narrow grid showed its caption cut ("项目机" for "项目机会").
TEST_F(AccRelatedTabsTest, NameColumnsFitTheirGridWithTheirCaption) {
    form_acc_related& f = showFor(2, kAnna);
    for (int tab = 1; tab < f.SSTab1->count(); ++tab) {
        f.SSTab1->setCurrentIndex(tab);
        DataGrid* grid = f.tabGrid(tab);
        int shown = 0;
        for (int c = 0; c < grid->columnCount(); ++c)
            shown += grid->column(c).width();
        EXPECT_LE(shown, grid->columnRoom()) << tab;
        const QString caption = grid->column(1).caption();
        EXPECT_GT(grid->column(1).width(),
                  grid->horizontalHeader()->fontMetrics().horizontalAdvance(caption) + 8)
            << caption.toStdString();
    }
}

} // namespace
