// Every kind's detail page opened with a condition that selects no record: the form says so and
// takes no input, and the next record shown is read and typed into as before.
#include "sch_fixture.h"

#include "core/fsettings.h"
#include "core/kind.h"
#include "pages/common/detailform.h"
#include "pages/common/linklabel.h"
#include "pages/schedule/form_sch_detail.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

class DetailNoRecordTest : public SchedulePagesTest {
protected:
    DetailNoRecordTest() {
        for (int kind = 1; kind <= 5; ++kind) {
            // Emptied first, so that loading does not add to settings already in the list.
            FieldsOfKind(kind)->clear();
            FieldsOfKind(kind)->GetMySetting(kind);
        }
        // The first test opens anna's record 1 of five kinds, so her contact and document with
        // that id are added here.
        insert(QStringLiteral("contacts"),
               {{"con_e_email", kAnna}, {"con_id", 1}, {"con_firstname", "小明"}});
        insert(QStringLiteral("documents"),
               {{"doc_e_email", kAnna}, {"doc_id", 1}, {"doc_name", "报价单.doc"}});
    }
    // Switches the view and then looks up the kind's detail form. The form is reused from one call
    // to the next, so a reference kept by a test shows the state after the latest call.
    RecordDetailForm& open(Kind kind, int page, const QString& condition) {
        G_VIEW(view_mode::Record, page, condition, 0, TodayDate(), 0, g_SelectScope, g_SelectEmail);
        auto* form = dynamic_cast<RecordDetailForm*>(pageForms().form(kindForms(kind).detail));
        EXPECT_NE(form, nullptr);
        return *form;
    }
};

TEST_F(DetailNoRecordTest, EveryKindsDetailPageSaysSoAndTakesNoInputWithoutARecord) {
    // Each kind is paired with the page number that shows its detail form.
    const std::pair<Kind, int> kinds[] = {{Kind::Account, 11},
                                          {Kind::Opportunity, 2},
                                          {Kind::Contact, 21},
                                          {Kind::Task, 31},
                                          {Kind::Document, 39}};
    for (const auto& [kind, page] : kinds) {
        const QString id = kindInfo(kind).prefix + QStringLiteral("_id");
        SCOPED_TRACE(id.toStdString());
        RecordDetailForm& none = open(kind, page, QStringLiteral(" WHERE %1 = -1").arg(id));
        EXPECT_EQ(g_PageNo, page);
        EXPECT_EQ(none.shownId(), 0);
        // The check is relative to the host, so it holds even while the host window itself is not
        // on screen.
        EXPECT_TRUE(none.isVisibleTo(&host));
        EXPECT_FALSE(none.isEnabled()) << "no box takes input";
        EXPECT_TRUE(none.lbl_norecord->isVisibleTo(&none));
        EXPECT_EQ(none.lbl_norecord->text(), QStringLiteral("没有符合条件的记录"));
        EXPECT_FALSE(none.lbl_index->isVisibleTo(&none));
        for (LinkLabel* link : none.pagingLinks)
            EXPECT_FALSE(link->isVisibleTo(&none));

        const QString email = kindInfo(kind).emailColumn();
        // Opened straight after the empty state, this shows that the form recovers from it. Ids
        // repeat between members, so the e-mail is needed to select exactly one record and get No.
        // 1/1.
        RecordDetailForm& one =
            open(kind, page, QStringLiteral(" WHERE %1 = 1 AND %2 = '%3'").arg(id, email, kAnna));
        EXPECT_EQ(one.shownId(), 1);
        EXPECT_TRUE(one.isEnabled());
        EXPECT_FALSE(one.lbl_norecord->isVisibleTo(&one));
        EXPECT_TRUE(one.lbl_index->isVisibleTo(&one));
        EXPECT_EQ(one.lbl_index->text(), QStringLiteral("No. 1/1"));
    }
    EXPECT_TRUE(reportTags().isEmpty()) << reportTags().join(u'|').toStdString();
}

TEST_F(DetailNoRecordTest, AnEmptyMonthDayThenAnItemKeepsTheItemsOwnDisabledBoxes) {
    item(20, 7, at(2007, 4, 2), at(2007, 6, 30)); // repeats: the repeat rule can be read
    // The reference is kept through the whole loop; a form of another type would make the cast
    // throw.
    auto& f =
        dynamic_cast<form_sch_detail&>(open(Kind::Task, 31, QStringLiteral("  WHERE tas_id=-1")));
    EXPECT_FALSE(f.isEnabled());
    struct Case {
        int id;
        bool repeatEnabled;
    };
    // Item 1 comes back after item 20 to show that the enabled repeat box does not carry over to
    // an item whose own box is disabled.
    for (const Case c : {Case{1, false}, Case{20, true}, Case{1, false}}) {
        open(Kind::Task, 31, QStringLiteral(" WHERE tas_id = %1").arg(c.id));
        EXPECT_TRUE(f.txt_subject->isEnabled()) << c.id;
        // In Qt a box counts as enabled when neither it nor its parent is disabled. Enabling the
        // form again must therefore leave item 1's repeat box off through its own flag.
        EXPECT_EQ(f.cbo_repeat->isEnabled(), c.repeatEnabled) << c.id;
        open(Kind::Task, 31, QStringLiteral("  WHERE tas_id=-1"));
        // For item 20 this follows from the empty page, as its repeat box was enabled a moment
        // before.
        EXPECT_FALSE(f.cbo_repeat->isEnabled()) << c.id;
    }
}

} // namespace
