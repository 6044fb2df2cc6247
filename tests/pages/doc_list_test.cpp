// The document list pages 40 and 41: layout, the tag statistics and their clicks, the left
// pane's member counts, the keyword search and the roads from other kinds' related forms.
#include "doc_fixture.h"

#include "core/keysearch.h"
#include "home/homepage.h"
#include "pages/accounts/form_acc_related.h"
#include "pages/common/linklabel.h"
#include "platform/grid/datagrid.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>

namespace doc_test {
namespace {

using DocListTest = DocPagesTest;

TEST_F(DocListTest, PageFortyListsEveryDocumentAndShowsTheFirstBelow) {
    exec(QStringLiteral("UPDATE documents SET doc_check = 1")); // marks left from before
    show(40);
    EXPECT_EQ(listed().size(), 8);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM documents WHERE doc_check <> 0")), 0);
    EXPECT_EQ(g_CurDocID, 1);
    EXPECT_EQ(g_CurDocEmail, kAnna);
    EXPECT_EQ(curName(), QStringLiteral("报价单.doc"));
    EXPECT_EQ(g_History.c_RecordID, 1);
    EXPECT_TRUE(shown(FormId::form_doc_detail));
    EXPECT_FALSE(shown(FormId::form_doc_related));
    EXPECT_EQ(detail().txt_path->text(), QStringLiteral("D:\\资料\\报价单.doc"));

    // Full-width grid without statistics; the documents have no bulk operations.
    EXPECT_EQ(list().dg_listall->x(), 16);
    EXPECT_EQ(list().dg_listall->width(), 797);
    EXPECT_TRUE(list().lv_listall->isHidden());
    EXPECT_TRUE(list().Cbo_Operation->isHidden());
    EXPECT_EQ(list().lbl_caption->text(), QStringLiteral("文档附件"));
    EXPECT_EQ(list().lbl_caption->objectName(), QStringLiteral("lbl_document"));

    // Every member with documents and the number of all of them.
    ASSERT_EQ(left().members().size(), 2);
    EXPECT_EQ(left().members()[0].email, kAnna);
    EXPECT_EQ(left().members()[0].count, 5);
    EXPECT_EQ(left().members()[1].count, 3);
    EXPECT_EQ(left().lbl_com[0]->text(), QStringLiteral("所有文档附件"));
    EXPECT_EQ(left().lbl_com[1]->text(), QStringLiteral("我的分类查询"));
    EXPECT_TRUE(reportTags().isEmpty());
}

TEST_F(DocListTest, TagCountsEqualTheRowsEachTagLists) {
    show(41);
    EXPECT_EQ(list().dg_listall->x(), 295);
    EXPECT_EQ(list().dg_listall->width(), 524);
    EXPECT_FALSE(list().lv_listall->isHidden());
    QStringList tags;
    for (const auto& row : list().statRows())
        tags << row.text;
    // "A" and "AB" stay apart; "a " counts as "A"; a missing tag counts with the empty one.
    EXPECT_EQ(tags, QStringList({QString(), QStringLiteral("%"), QStringLiteral("A"),
                                 QStringLiteral("AB"), QStringLiteral("it's")}));
    for (int r = 0; r < int(list().statRows().size()); ++r) {
        SCOPED_TRACE(list().statRows()[r].text.toStdString());
        list().StatRowClicked(r);
        EXPECT_EQ(list().GetListCount(), list().statRows()[r].count);
        EXPECT_EQ(g_History.c_StrCondition, list().Adodc1->recordSource().mid(
                                                list().Adodc1->recordSource().indexOf(" WHERE")));
        qint64 members = 0;
        for (const auto& m : left().members())
            members += m.count;
        EXPECT_EQ(members, list().statRows()[r].count);
    }
    EXPECT_TRUE(reportTags().isEmpty());
}

TEST_F(DocListTest, EnteringTheTagPageLeavesTheMemberListAsItWas) {
    show(40);
    ASSERT_TRUE(left().MemberListShown());
    const auto countsOfPage40 = left().members();
    ASSERT_EQ(countsOfPage40.size(), 2);
    show(41);
    // Still page 40's rows and counts, until a tag is clicked.
    ASSERT_TRUE(left().MemberListShown());
    ASSERT_EQ(left().members().size(), countsOfPage40.size());
    for (int i = 0; i < countsOfPage40.size(); ++i) {
        EXPECT_EQ(left().members()[i].email, countsOfPage40[i].email);
        EXPECT_EQ(left().members()[i].count, countsOfPage40[i].count);
    }

    // Hidden by a keyword search, it stays hidden on entry and shows again on a tag click.
    Key_Search(Kind::Document, QStringLiteral("O'Neil"));
    ASSERT_FALSE(left().MemberListShown());
    show(41);
    EXPECT_FALSE(left().MemberListShown());
    int tagA = -1;
    for (int r = 0; r < int(list().statRows().size()); ++r) {
        if (list().statRows()[r].text == QLatin1String("A"))
            tagA = r;
    }
    ASSERT_GE(tagA, 0);
    list().StatRowClicked(tagA);
    ASSERT_TRUE(left().MemberListShown());
    qint64 members = 0;
    for (const auto& m : left().members())
        members += m.count;
    EXPECT_EQ(members, list().statRows()[tagA].count);
    EXPECT_TRUE(reportTags().isEmpty());
}

TEST_F(DocListTest, OneMembersScopeNarrowsTheTagClickAndHidesTheMemberList) {
    g_SelectScope = 1;
    g_SelectEmail = kBob;
    show(41, QStringLiteral(" WHERE doc_e_email= 'o''brien@team.example'"));
    // The tag counts cover bob's documents, as the grid lists them: each row as many as its
    // click lists.
    EXPECT_EQ(listed().size(), 3);
    int tagA = -1;
    qint64 total = 0;
    for (int r = 0; r < int(list().statRows().size()); ++r) {
        if (list().statRows()[r].text == QLatin1String("A"))
            tagA = r;
        total += list().statRows()[r].count;
    }
    ASSERT_GE(tagA, 0);
    EXPECT_EQ(list().statRows()[tagA].count, 2);
    EXPECT_EQ(total, 3);
    list().StatRowClicked(tagA);
    EXPECT_EQ(listed(), QStringList({kBob + "/1", kBob + "/3"}));
    EXPECT_FALSE(left().MemberListShown());
}

TEST_F(DocListTest, MemberClickNarrowsTheListAndRewritesTheHistoryEntry) {
    show(40);
    left().MemberClicked(1); // bob
    EXPECT_EQ(listed(), QStringList({kBob + "/1", kBob + "/2", kBob + "/3"}));
    EXPECT_EQ(g_CurDocEmail, kBob);
    EXPECT_TRUE(g_History.c_StrCondition.contains(QStringLiteral("'o''brien@team.example'")));
    EXPECT_EQ(left().members().size(), 2); // the member list stays for the next choice
}

TEST_F(DocListTest, EmptyListHidesTheLowerArea) {
    show(40, QStringLiteral(" WHERE doc_id = -1"));
    EXPECT_EQ(g_CurDocID, 0);
    EXPECT_TRUE(curName().isEmpty());
    EXPECT_FALSE(shown(FormId::form_doc_detail));
    EXPECT_FALSE(shown(FormId::form_doc_related));
    EXPECT_TRUE(list().lbl_detail->isHidden());
    EXPECT_TRUE(list().lbl_related->isHidden());
    EXPECT_FALSE(list().lbl_caption->isHidden());
    EXPECT_EQ(g_History.c_RecordID, 0);
    list().SelectClicked(0); // nothing to mark
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM documents WHERE doc_check <> 0")), 0);
}

TEST_F(DocListTest, RelatedLinkShowsTheNameLineAndTheRelatedForm) {
    show(40);
    list().RelatedLinkClicked();
    EXPECT_TRUE(shown(FormId::form_doc_related));
    EXPECT_FALSE(shown(FormId::form_doc_detail));
    EXPECT_FALSE(list().txt_current->isHidden());
    EXPECT_EQ(list().txt_current->text(), QStringLiteral("报价单.doc"));
    EXPECT_EQ(g_History.c_RelatedPage, 1);
    list().DetailLinkClicked();
    EXPECT_TRUE(shown(FormId::form_doc_detail));
    EXPECT_TRUE(list().txt_current->isHidden());
}

TEST_F(DocListTest, MarksActOnTheRowsOnScreen) {
    show(40);
    left().MemberClicked(0); // anna's five
    list().SelectClicked(0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM documents WHERE doc_check <> 0")), 5);
    list().SelectClicked(2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM documents WHERE doc_check <> 0")), 0);
}

TEST_F(DocListTest, KeywordSearchOverNamesAndDescriptions) {
    show(40);
    // A quote and a backslash are text like any other; "%" and "_" are wildcards.
    top().cbo_search->setEditText(QStringLiteral("O'Neil\\"));
    top().SearchEnter();
    EXPECT_EQ(g_PageNo, 40);
    EXPECT_EQ(listed(), QStringList({kAnna + "/1"}));
    EXPECT_FALSE(left().MemberListShown());
    top().cbo_search->setEditText(QStringLiteral("%"));
    top().SearchEnter();
    EXPECT_EQ(listed().size(), 8); // every document
    top().cbo_search->setEditText(QStringLiteral("0_折"));
    top().SearchEnter();
    EXPECT_EQ(listed(), QStringList({kAnna + "/3"}));
    top().cbo_search->setEditText(QStringLiteral("O'Neil\\"));
    top().SearchEnter();
    EXPECT_EQ(top().cbo_search->count(), 3); // each keyword listed once
    EXPECT_TRUE(reportTags().isEmpty());

    // The whole team's documents, also while the scope is one member.
    g_SelectScope = 1;
    g_SelectEmail = kAnna;
    Key_Search(Kind::Document, QStringLiteral("O'Neil"));
    EXPECT_EQ(listed(), QStringList({kAnna + "/1", kBob + "/1"}));
}

TEST_F(DocListTest, TheDocumentsTabOfAnotherKindOpensExactlyItsLinkedDocuments) {
    g_CurAccID = 1;
    g_CurAccEmail = kBob;
    auto& acc = formOf<form_acc_related>(FormId::form_acc_related);
    acc.ShowForm();
    const int tab = acc.tabOf(Kind::Document);
    ASSERT_GE(tab, 0);
    acc.SSTab1->setCurrentIndex(tab); // the tab's grid lists the documents it is clicked in
    acc.gridDblClick(tab);
    EXPECT_EQ(g_PageNo, 40);
    // Bob's document 1 only, not anna's document with the same id; the detail below it.
    EXPECT_EQ(listed(), QStringList({kBob + "/1"}));
    EXPECT_EQ(g_CurDocEmail, kBob);
    EXPECT_EQ(g_RelatedPage, 0);
    EXPECT_TRUE(shown(FormId::form_doc_detail));
    EXPECT_EQ(detail().txt_name->text(), QStringLiteral("方案.doc"));
    EXPECT_TRUE(reportTags().isEmpty());
}

TEST_F(DocListTest, TopBarHasTheSearchButNoCommentOrStar) {
    show(40);
    host.show();
    EXPECT_FALSE(top().cbo_search->isHidden());
    EXPECT_FALSE(top().lbl_promption->isHidden());
    for (QWidget* w :
         {static_cast<QWidget*>(top().lbl_Reply), static_cast<QWidget*>(top().lbl_star),
          static_cast<QWidget*>(top().Img_Reply), static_cast<QWidget*>(top().Img_Star)})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_EQ(top().lbl_promption->text(), QStringLiteral("全部工作人员"));

    // Typing into the box that shows the prompt: the click into it has emptied it.
    EXPECT_EQ(top().cbo_search->currentText(), listpages::TopBarForm::kSearchHint);
    QApplication::setActiveWindow(&host);
    top().cbo_search->setFocus(Qt::MouseFocusReason);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(QApplication::focusWidget(), &key);
    EXPECT_EQ(top().cbo_search->currentText(), QStringLiteral("x"));
}

TEST_F(DocListTest, HomePageSearchRunsTheDocumentKeywordSearch) {
    // The home page's text arrives unfiltered: its quote is searched for, not dropped.
    RunHomeSearch(SearchOption::Documents, QStringLiteral(" it's "), home_page::TopBarOf);
    EXPECT_EQ(g_PageNo, 40);
    EXPECT_EQ(listed(), QStringList({kBob + "/2"}));
    EXPECT_EQ(top().cbo_search->currentText(), QStringLiteral(" it's "));
    EXPECT_EQ(top().cbo_search->count(), 1);
    EXPECT_FALSE(left().MemberListShown());
    // A blank keyword changes no page.
    show(41);
    RunHomeSearch(SearchOption::Documents, QStringLiteral("  "), home_page::TopBarOf);
    EXPECT_EQ(g_PageNo, 41);
}

TEST_F(DocListTest, ColumnSettingsWithoutTheKeyColumnsAreReportedNotQueried) {
    show(40);
    const QString before = list().Adodc1->recordSource();
    exec(QStringLiteral("DELETE FROM fields WHERE fie_type = 5 AND fie_name = 'doc_id'"));
    InitColObj();
    show(40);
    EXPECT_TRUE(reportTags().contains(QStringLiteral("Document Err_SetQuery")));
    ASSERT_FALSE(dialogs.helpTexts.isEmpty());
    EXPECT_TRUE(dialogs.helpTexts.last().contains(QStringLiteral("doc_id")));
    EXPECT_EQ(list().Adodc1->recordSource(), before); // no broken query was bound
}

} // namespace
} // namespace doc_test
