// The document detail page 39 and the detail form: paging through the list at both ends, the
// captions, an empty document, and nothing stored or opened.
#include "doc_fixture.h"

#include "pages/common/linklabel.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextEdit>

namespace doc_test {
namespace {

using DocDetailTest = DocPagesTest;

TEST_F(DocDetailTest, PagingStopsAtBothEndsOfTheList) {
    show(39, QStringLiteral(" WHERE doc_e_email = 'o''brien@team.example'"));
    EXPECT_TRUE(shown(FormId::form_doc_detail));
    EXPECT_TRUE(shown(FormId::form_doc_related));
    EXPECT_EQ(detail().txt_name->text(), QStringLiteral("方案.doc"));
    EXPECT_EQ(detail().lbl_index->text(), QStringLiteral("No. 1/3"));

    Q_EMIT detail().pagingLinks[1]->clicked(); // 前一页 on the first document
    EXPECT_EQ(detail().lbl_index->text(), QStringLiteral("No. 1/3"));
    EXPECT_EQ(g_CurDocID, 1);
    Q_EMIT detail().pagingLinks[2]->clicked(); // 后一页
    EXPECT_EQ(detail().txt_name->text(), QStringLiteral("it's.doc"));
    EXPECT_EQ(detail().lbl_index->text(), QStringLiteral("No. 2/3"));
    Q_EMIT detail().pagingLinks[3]->clicked(); // 末一页
    Q_EMIT detail().pagingLinks[2]->clicked(); // 后一页 on the last document
    EXPECT_EQ(detail().lbl_index->text(), QStringLiteral("No. 3/3"));
    EXPECT_EQ(detail().txt_name->text(), QStringLiteral("备忘.doc"));
    EXPECT_EQ(g_CurDocID, 3);
    EXPECT_EQ(g_History.c_RecordID, 3);
    Q_EMIT detail().pagingLinks[0]->clicked(); // 第一页
    EXPECT_EQ(detail().lbl_index->text(), QStringLiteral("No. 1/3"));
    EXPECT_TRUE(reportTags().isEmpty());
}

TEST_F(DocDetailTest, DoubleClickOnTheListOpensThatDocumentOfThatMember) {
    show(40);
    left().MemberClicked(1); // bob's documents
    list().MoveNext();       // bob's document 2
    EXPECT_EQ(g_CurDocID, 2);
    G_VIEW(view_mode::Record, 39, QStringLiteral(" WHERE doc_id = 2"), 2, TodayDate(), 0, 0,
           QString());
    // Anna has no document 2, bob has: bob's is shown, never another member's.
    EXPECT_EQ(detail().txt_name->text(), QStringLiteral("it's.doc"));
    EXPECT_EQ(g_CurDocEmail, kBob);
}

TEST_F(DocDetailTest, ShowsTheStoredCaptionsAndTheFieldsAsStored) {
    exec(QStringLiteral("UPDATE fields SET fie_description = '位置' WHERE fie_type = 5 AND "
                        "fie_name = 'doc_path'"));
    exec(QStringLiteral("DELETE FROM fields WHERE fie_type = 5 AND fie_name = 'doc_tag'"));
    InitColObj();
    show(39, QString());
    EXPECT_EQ(detail().lbl_name->text(), QStringLiteral("文档名称"));
    EXPECT_EQ(detail().lbl_path->text(), QStringLiteral("位置"));
    EXPECT_EQ(detail().lbl_tag->text(), QStringLiteral("无"));
    EXPECT_EQ(detail().txt_path->text(), QStringLiteral("D:\\资料\\报价单.doc"));
    EXPECT_EQ(detail().cbo_tag->currentText(), QStringLiteral("A"));
    EXPECT_EQ(detail().txt_createdate->text(), QStringLiteral("2007-3-1"));
    EXPECT_EQ(detail().txt_recenteditdate->text(), QStringLiteral("2007-4-2 15:30:00"));
    EXPECT_EQ(detail().rtxt_memo->toPlainText(), QStringLiteral("给 O'Neil\\ 的报价"));
    EXPECT_TRUE(detail().commentIcon->isHidden());
    // A text longer than its box, as a date with its time, shows its beginning.
    for (QLineEdit* box : detail().findChildren<QLineEdit*>())
        EXPECT_EQ(box->cursorPosition(), 0) << box->objectName().toStdString();

    // Typing changes nothing stored; the next move shows the stored texts again. A double click
    // on the name opens nothing.
    detail().txt_name->setText(QStringLiteral("改过.doc"));
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(detail().txt_name, &dbl);
    Q_EMIT detail().pagingLinks[0]->clicked();
    EXPECT_EQ(detail().txt_name->text(), QStringLiteral("报价单.doc"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM documents WHERE doc_name = '改过.doc'")),
              0);
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(DocDetailTest, DatesNotStoredShowAsNothing) {
    exec(QStringLiteral("UPDATE documents SET doc_create_date = NULL, doc_recentedit_date = NULL"));
    show(39, QString());
    EXPECT_EQ(detail().txt_name->text(), QStringLiteral("报价单.doc"));
    EXPECT_EQ(detail().txt_createdate->text(), QString());
    EXPECT_EQ(detail().txt_recenteditdate->text(), QString());
}

TEST_F(DocDetailTest, NoDocumentShowsEmptyBoxesAndNoPaging) {
    show(39, QStringLiteral(" WHERE doc_id = -1"));
    EXPECT_TRUE(detail().txt_name->text().isEmpty());
    EXPECT_EQ(detail().txt_createdate->text(), QStringLiteral("2007-4-11"));
    EXPECT_EQ(detail().txt_recenteditdate->text(), QStringLiteral("2007-4-11"));
    for (LinkLabel* link : detail().pagingLinks)
        EXPECT_TRUE(link->isHidden());
    EXPECT_TRUE(detail().lbl_index->isHidden());
    EXPECT_EQ(g_CurDocID, 0);
}

} // namespace
} // namespace doc_test
