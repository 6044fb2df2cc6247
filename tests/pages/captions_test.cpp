// Captions in the font in use: each shows whole where it has room, and runs into nothing beside it;
// one renamed longer than a fixed room is cut, whole in its tooltip.
#include "core/dialogparts.h"
#include "core/startup.h"
#include "pages/contacts/form_con_detail.h"
#include "pages/schedule/form_sch_month.h"
#include "pages/schedule/form_sch_week.h"
#include "pages_fixture.h"

#include <QLabel>

namespace {

class CaptionsTest : public AccountPagesTest {
protected:
    CaptionsTest() { startup::installFontSubstitutes(); }

    template <class Form> Form& shown(FormId id) {
        PageForm* page = pageForms().form(id);
        page->ShowForm();
        return *dynamic_cast<Form*>(page);
    }
    // Where the label's text is drawn, and a pixel beyond.
    static QRect textArea(const QLabel* label) {
        return {label->pos(),
                QSize(inkExtent(label->fontMetrics(), label->text()) + 1, label->height())};
    }
    // The shown controls beside `label` that its text runs into.
    static QStringList runsInto(const QLabel* label) {
        QStringList hit;
        for (const QWidget* other :
             label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other != label && !other->isHidden() &&
                other->geometry().intersects(textArea(label)))
                hit << other->objectName();
        }
        return hit;
    }
};

// The detail forms' field captions, as the supplied settings name them: their strokes inside
// their labels and clear of what stands beside them. A label holds even the blank half of its
// closing full-width colon, except where the contact form's fixed places leave four characters
// no more room than their strokes.
TEST_F(CaptionsTest, DetailCaptionsShowWholeAndRunIntoNothing) {
    const struct {
        FormId form;
        bool wholeAdvance;
    } rows[] = {{FormId::form_acc_detail, true},
                {FormId::form_con_detail, false},
                {FormId::form_opp_detail, true},
                {FormId::form_sch_detail, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(FormName(row.form).toStdString());
        auto& form = shown<QWidget>(row.form);
        int captions = 0;
        for (const QLabel* label : form.findChildren<QLabel*>()) {
            const QString caption = label->toolTip().isEmpty() ? label->text() : label->toolTip();
            if (!caption.endsWith(QStringLiteral("：")) || label->isHidden())
                continue;
            ++captions;
            SCOPED_TRACE(label->objectName().toStdString());
            EXPECT_TRUE(label->toolTip().isEmpty()) << "cut: " << label->text().toStdString();
            EXPECT_EQ(runsInto(label), QStringList());
            if (row.wholeAdvance) {
                EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(caption));
            }
        }
        EXPECT_GT(captions, 8);
    }
}

// A caption renamed in the list-column settings keeps clear of the account arrow beside it.
TEST_F(CaptionsTest, ARenamedCaptionIsCutBeforeTheIconBesideIt) {
    auto& form = shown<form_con_detail>(FormId::form_con_detail);
    ASSERT_EQ(runsInto(form.lbl_account), QStringList());
    for (int i = 1; i <= g_ConFields.Count(); ++i) {
        if (g_ConFields.Item(i).FieldName == QLatin1String("acc_name"))
            g_ConFields.Item(i).Description = QStringLiteral("所属客户单位的全称");
    }
    form.InitInterface();
    EXPECT_EQ(form.lbl_account->toolTip(), QStringLiteral("所属客户单位的全称："));
    EXPECT_TRUE(form.lbl_account->text().endsWith(QStringLiteral("…")))
        << form.lbl_account->text().toStdString();
    EXPECT_EQ(runsInto(form.lbl_account), QStringList());
}

// The week and month views' cost caption whole, the total after its colon.
TEST_F(CaptionsTest, TheCostCaptionShowsWholeBeforeTheTotal) {
    for (FormId id : {FormId::form_sch_week, FormId::form_sch_month}) {
        SCOPED_TRACE(FormName(id).toStdString());
        auto& view = shown<PeriodForm>(id);
        EXPECT_EQ(view.lbl_fee->text(), QStringLiteral("相关费用(不包括循环重复事件)："));
        EXPECT_GE(view.lbl_fee->width(), textArea(view.lbl_fee).width());
        EXPECT_EQ(runsInto(view.lbl_fee), QStringList());
        EXPECT_GT(view.lbl_outlay->x(), textArea(view.lbl_fee).right() + 1);
    }
}

} // namespace
