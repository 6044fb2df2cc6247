#include "core/dialogparts.h"
#include "core/startup.h"
#include "pages/accounts/form_acc_related.h"
#include "pages/contacts/form_con_related.h"
#include "pages/opportunities/form_opp_related.h"
#include "pages/schedule/form_sch_related.h"
#include "platform/ui/seams.h"

#include <QLabel>
#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The documents tab of the contact, opportunity and schedule related forms tells how a document
// is opened, in one whole line; the account form's tab carries no such hint.
TEST(RelatedForms, DocumentsTabShowsTheOpeningHint) {
    startup::installFontSubstitutes();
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

} // namespace
