// Captions in the font in use: each shows whole where it has room, and runs into nothing beside it;
// one renamed longer than a fixed room is cut, whole in its tooltip.
#include "core/dialogparts.h"
#include "core/pagehooks.h"
#include "core/startup.h"
#include "pages/contacts/form_con_detail.h"
#include "pages/schedule/form_sch_month.h"
#include "pages/schedule/form_sch_week.h"
#include "pages_fixture.h"

#include <QAbstractButton>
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
    EXPECT_TRUE(form.lbl_account->text().endsWith(QStringLiteral("…：")))
        << form.lbl_account->text().toStdString();
    EXPECT_EQ(runsInto(form.lbl_account), QStringList());
}

// Every list column renamed in the customisation dialog to a name longer than any caption's room:
// the detail forms and the related tabs' record boxes cut each caption alike, the name shortened
// with "…" before the colon, the whole caption in the tooltip, the strokes inside the label.
TEST_F(CaptionsTest, RenamedCaptionsAreCutAlikeOnDetailAndRelatedForms) {
    const QString renamed = QStringLiteral("改得很长很长的字段名称");
    const QString caption = renamed + QStringLiteral("：");
    for (FSettings* fields :
         {&g_AccFields, &g_ConFields, &g_OppFields, &g_TaskFields, &g_DocFields})
        for (int i = 1; i <= fields->Count(); ++i)
            fields->Item(i).Description = renamed;
    const FormId forms[] = {
        FormId::form_acc_detail,  FormId::form_con_detail,  FormId::form_opp_detail,
        FormId::form_sch_detail,  FormId::form_acc_related, FormId::form_con_related,
        FormId::form_opp_related, FormId::form_sch_related, FormId::form_doc_related};
    for (FormId id : forms) {
        SCOPED_TRACE(FormName(id).toStdString());
        auto& form = shown<QWidget>(id);
        dynamic_cast<InterfaceForm&>(form).InitInterface();
        int cut = 0;
        for (const QLabel* label : form.findChildren<QLabel*>()) {
            if (label->text() == caption) {
                ADD_FAILURE() << label->objectName().toStdString() << " has room for the name";
            } else if (label->toolTip() == caption) {
                ++cut;
                SCOPED_TRACE(label->objectName().toStdString());
                const QString text = label->text();
                ASSERT_TRUE(text.endsWith(QStringLiteral("…："))) << text.toStdString();
                EXPECT_TRUE(renamed.startsWith(text.chopped(2))) << text.toStdString();
                EXPECT_LE(inkExtent(label->fontMetrics(), text), label->width());
                if (!label->isHidden()) { // a hidden address row lies under the part row
                    EXPECT_EQ(runsInto(label), QStringList());
                }
            } else {
                EXPECT_FALSE(label->text().startsWith(renamed.left(2)))
                    << label->objectName().toStdString() << ": " << label->text().toStdString();
            }
        }
        EXPECT_GE(cut, 4);
    }
}

// Texts of the pages' fixed controls show whole, with kind names five characters long: a label's
// text breaks only where it says (each of its lines fits its width, and it is as high as they
// need); a button or option is as wide as its text with its margins, and where `clear`, stands
// in no other shown control.
TEST_F(CaptionsTest, FixedTextsShowWholeWithFiveCharacterKindNames) {
    for (QString* name :
         {&g_OppCaption, &g_AccCaption, &g_ConCaption, &g_SchCaption, &g_DocCaption})
        *name = QStringLiteral("客户单位名");
    const struct {
        FormId form;
        const char* control;
        bool clear;
    } rows[] = {
        {FormId::form_setting, "Label22", false}, // its heading's box reaches into its top
        {FormId::form_setting, "Label7", true},
        {FormId::form_setting, "cmd_ui_diy", true},
        {FormId::form_setting, "cmd_info_save", true},
        {FormId::form_dataio, "Cmd_Upgrade", false}, // the row's label is drawn under it
        {FormId::form_dataio, "Cmd_Backup", false},
        {FormId::form_dataio, "lbl_upgrade_old1", false},
        {FormId::form_index, "opt_search_0", true},
        {FormId::form_index, "opt_search_1", true},
        {FormId::form_index, "opt_search_2", true},
        {FormId::form_index, "opt_search_3", true},
        {FormId::form_index, "opt_search_4", true},
        {FormId::form_index, "opt_search_5", true},
        {FormId::form_index, "cmd_search", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.control);
        auto& form = shown<QWidget>(row.form);
        auto* control = form.findChild<QWidget*>(QLatin1String(row.control));
        ASSERT_NE(control, nullptr);
        if (auto* label = qobject_cast<QLabel*>(control)) {
            for (const QString& line : label->text().split(u'\n'))
                EXPECT_LE(inkExtent(label->fontMetrics(), line), label->width())
                    << line.toStdString();
            if (label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            }
        } else {
            auto* button = qobject_cast<QAbstractButton*>(control);
            ASSERT_NE(button, nullptr);
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        }
        if (row.clear) {
            for (const QWidget* other :
                 control->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (other != control && !other->isHidden() && !other->objectName().isEmpty()) {
                    EXPECT_FALSE(other->geometry().intersects(control->geometry()))
                        << other->objectName().toStdString();
                }
            }
        }
    }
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
