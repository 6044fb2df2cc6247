// The document related-records form: the four tabs of the records linked to the current
// document of its own member, the jumps to their list pages, group mail, zoom and memo boxes.
#include "doc_fixture.h"

#include "pages/common/linklabel.h"
#include "platform/grid/datagrid.h"

#include <QTabWidget>
#include <QTextEdit>

namespace doc_test {
namespace {

class DocRelatedTest : public DocPagesTest {
protected:
    // The related form for the document `id` of member `email`, as the list shows it.
    form_doc_related& relatedFor(int id, const QString& email) {
        g_CurDocID = id;
        g_CurDocEmail = email;
        form_doc_related& form = related();
        form.ShowForm();
        form.Show_Doc_Related();
        return form;
    }
    QStringList captions(form_doc_related& form) {
        QStringList texts;
        for (int t = 0; t < form.SSTab1->count(); ++t)
            texts << form.SSTab1->tabText(t);
        return texts;
    }
    int rows(form_doc_related& form) { return form.Adodc1->recordset()->recordCount(); }
};

TEST_F(DocRelatedTest, TwoMembersSharingADocumentIdSeeOnlyTheirOwnLinks) {
    form_doc_related& form = relatedFor(1, kAnna);
    EXPECT_EQ(captions(form),
              QStringList({QStringLiteral("客户单位(2)"), QStringLiteral("联系人(1)"),
                           QStringLiteral("项目机会(0)"), QStringLiteral("日程安排(1)")}));
    EXPECT_EQ(rows(form), 2);
    EXPECT_EQ(form.shownId(Kind::Account), 1);

    relatedFor(1, kBob);
    EXPECT_EQ(captions(form),
              QStringList({QStringLiteral("客户单位(1)"), QStringLiteral("联系人(0)"),
                           QStringLiteral("项目机会(1)"), QStringLiteral("日程安排(0)")}));
    EXPECT_EQ(rows(form), 1);
    EXPECT_EQ(form.Adodc1->recordset()->field(QStringLiteral("acc_name")).str(),
              QStringLiteral("O'Neil Ltd"));

    // Another tab, and its jump to the opportunities list lists bob's opportunity only.
    form.SSTab1->setCurrentIndex(2);
    EXPECT_EQ(rows(form), 1);
    EXPECT_EQ(form.shownId(Kind::Opportunity), 1);
    EXPECT_TRUE(reportTags().isEmpty());
}

TEST_F(DocRelatedTest, DoubleClickOpensTheLinkedAccountsList) {
    form_doc_related& form = relatedFor(1, kBob);
    form.SSTab1->setCurrentIndex(0);
    const int entries = g_History.ListCount;
    form.gridDblClick(0);
    EXPECT_EQ(g_PageNo, 12);
    EXPECT_EQ(g_History.ListCount, entries + 1);
    EXPECT_EQ(g_CurAccID, 1);
    EXPECT_EQ(g_CurAccEmail, kBob);
    EXPECT_EQ(g_History.c_RelatedPage, -1);
    EXPECT_TRUE(g_History.c_StrCondition.contains(QStringLiteral("'o''brien@team.example'")));
    EXPECT_TRUE(reportTags().isEmpty());
}

TEST_F(DocRelatedTest, ZoomLinksAndMemoBoxes) {
    form_doc_related& form = relatedFor(1, kAnna);
    LinkLabel* zoom = form.zoomLabel(0);
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->text(), QStringLiteral("放大框"));
    form.toggleZoom(0);
    EXPECT_EQ(zoom->text(), QStringLiteral("缩小框"));
    form.SSTab1->setCurrentIndex(1);
    form.SSTab1->setCurrentIndex(0);
    EXPECT_EQ(zoom->text(), QStringLiteral("缩小框")); // the zoom outlives tab changes
    form.toggleZoom(0);
    EXPECT_EQ(zoom->text(), QStringLiteral("放大框"));
    EXPECT_EQ(form.addLink(1)->text(), QStringLiteral("增加此人的联系记录"));
    EXPECT_EQ(form.zoomLabel(3), nullptr); // the schedule tab has no history box
}

TEST_F(DocRelatedTest, AllTabsHiddenLeavesAnEmptyPane) {
    exec(QStringLiteral("UPDATE interface SET object_visible = 0 WHERE object_type = 2 AND "
                        "object_name LIKE 'doc\\_%' ESCAPE '\\'"));
    form_doc_related& form = relatedFor(1, kAnna);
    EXPECT_TRUE(form.SSTab1->isHidden());
    EXPECT_FALSE(form.Adodc1->recordset()->isOpen());
    EXPECT_TRUE(reportTags().isEmpty());
}

} // namespace
} // namespace doc_test
