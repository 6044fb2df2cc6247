#include "core/dialogparts.h"
#include "page_fixture.h"
#include "pages/accounts/form_acc_related.h"
#include "pages/common/boxes/recordbox.h"
#include "pages/contacts/form_con_related.h"
#include "pages/documents/form_doc_related.h"
#include "pages/opportunities/form_opp_related.h"
#include "pages/schedule/form_sch_related.h"
#include "platform/ui/seams.h"
#include "support/fontsubstitutes.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

// The documents tab of the contact, opportunity and schedule related forms tells how a document
// is opened, in one whole line; the account form's tab carries no such hint.
TEST(RelatedForms, DocumentsTabShowsTheOpeningHint) {
    const FontSubstitutes substitutes;
    struct Case {
        const char* form;
        std::function<RelatedRecordsForm*()> make;
        bool hint;
    };
    const Case cases[] = {
        {"form_acc_related", [] { return new form_acc_related(nullptr); }, false},
        {"form_con_related", [] { return new form_con_related(nullptr); }, true},
        {"form_opp_related", [] { return new form_opp_related(nullptr); }, true},
        {"form_sch_related", [] { return new form_sch_related(nullptr); }, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<RelatedRecordsForm> form(c.make());
        form->setFont(pageFont());
        auto* hint = form->findChild<QLabel*>(QStringLiteral("Label3"));
        ASSERT_EQ(hint != nullptr, c.hint) << c.form;
        if (!hint)
            continue;
        EXPECT_EQ(hint->text(), QStringLiteral("提示：双击名称或位置处打开连接文档"));
        QWidget* page = hint->parentWidget();
        EXPECT_EQ(form->SSTab1->indexOf(page), form->SSTab1->count() - 1) << c.form;
        // The tab's page is the tab control below its strip.
        const QRect pageArea(0, 0, form->SSTab1->width(), form->SSTab1->height() - ui::twips(420));
        EXPECT_TRUE(pageArea.contains(hint->geometry())) << c.form;
        EXPECT_GE(hint->width(), hint->sizeHint().width()) << c.form;
        EXPECT_GE(hint->height(), hint->sizeHint().height()) << c.form;
    }
}

class RelatedHistoryTest : public PageTest {};

// Member files hold link rows whose record id is 0. A tab that lists nothing shows no record in
// its box, and a box showing no record shows no schedule history: not that of the items linked
// to id 0, on any related form.
TEST_F(RelatedHistoryTest, ABoxShowingNoRecordShowsNoHistory) {
    shownTask(kAnna, 7, QStringLiteral("拜访客户5"), at(2026, 12, 6), 0);
    link(QStringLiteral("accounts_tasks"), "acc_id1", 0, "tas_id1", 7, kAnna);
    link(QStringLiteral("contacts_tasks"), "con_id1", 0, "tas_id1", 7, kAnna);
    link(QStringLiteral("opportunities_tasks"), "opp_id1", 0, "tas_id1", 7, kAnna);
    struct Case {
        const char* form;
        Kind owner;
        std::function<RelatedRecordsForm*()> make;
    };
    const Case cases[] = {
        {"form_acc_related", Kind::Account, [] { return new form_acc_related(nullptr); }},
        {"form_con_related", Kind::Contact, [] { return new form_con_related(nullptr); }},
        {"form_opp_related", Kind::Opportunity, [] { return new form_opp_related(nullptr); }},
        {"form_sch_related", Kind::Task, [] { return new form_sch_related(nullptr); }},
        {"form_doc_related", Kind::Document, [] { return new form_doc_related(nullptr); }},
    };
    const QRegularExpression historyName(QStringLiteral("^rtxt_[a-z]+_sch$"));
    std::set<Kind> checked;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        std::unique_ptr<RelatedRecordsForm> form(c.make());
        // The current record, Anna's 44, has no links.
        currentRecord(c.owner) = CurrentRecord(44, kAnna);
        form->InitInterface();
        for (int tab = 0; tab < form->tabCount(); ++tab) {
            QTextEdit* history = form->box(tab)->findChildren<QTextEdit*>(historyName).value(0);
            if (!form->SSTab1->isTabVisible(tab) || !history)
                continue;
            SCOPED_TRACE(history->objectName().toStdString());
            history->setPlainText(QStringLiteral("前一个记录的日程")); // what it showed before
            form->SSTab1->setCurrentIndex(tab);
            form->SSTab1_Click();
            EXPECT_TRUE(form->SSTab1->tabText(tab).endsWith(QStringLiteral("(0)")));
            EXPECT_EQ(form->box(tab)->shownId(), 0);
            EXPECT_EQ(history->toPlainText(), QString());
            checked.insert(form->def().tabs[tab].listed);
        }
        currentRecord(c.owner).reset();
    }
    EXPECT_EQ(checked, (std::set<Kind>{Kind::Account, Kind::Contact, Kind::Opportunity}));
    EXPECT_TRUE(reportTags().isEmpty());
}

} // namespace
