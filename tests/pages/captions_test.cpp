// Captions in the font in use: each shows whole where it has room, and runs into nothing beside it;
// one renamed longer than a fixed room is cut, whole in its tooltip.
#include "core/dialogparts.h"
#include "core/form_help.h"
#include "core/form_init.h"
#include "core/form_login.h"
#include "core/pagehooks.h"
#include "home/form_scope.h"
#include "pages/contacts/form_con_detail.h"
#include "pages/schedule/form_sch_month.h"
#include "pages/schedule/form_sch_week.h"
#include "pages_fixture.h"
#include "platform/ui/wordwraplabel.h"
#include "support/fontsubstitutes.h"
#include "tools/comments/form_reply.h"
#include "tools/labels/form_print.h"
#include "tools/settings/form_app_setting.h"
#include "tools/settings/form_option.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QTextDocument>
#include <memory>

namespace {

class CaptionsTest : public AccountPagesTest {
protected:
    const FontSubstitutes substitutes;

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

// Words of the fixed texts that a line must not cut.
const QStringList kWholeWords = {
    QStringLiteral("关键字"),   QStringLiteral("活动"), QStringLiteral("订单"),
    QStringLiteral("市场活动"), QStringLiteral("文档"), QStringLiteral("附件"),
    QStringLiteral("联系人"),   QStringLiteral("日程"), QStringLiteral("安排"),
    QStringLiteral("项目"),     QStringLiteral("设置"), QStringLiteral("保存"),
    QStringLiteral("按钮"),     QStringLiteral("字段"), QStringLiteral("显示"),
    QStringLiteral("次序"),     QStringLiteral("邮件"), QStringLiteral("程序"),
    QStringLiteral("客户"),     QStringLiteral("单位"), QStringLiteral("统计"),
    QStringLiteral("查询"),     QStringLiteral("对象"), QStringLiteral("名称"),
    QStringLiteral("协议"),     QStringLiteral("合同"), QStringLiteral("数据"),
    QStringLiteral("备份"),     QStringLiteral("导入"), QStringLiteral("软件"),
};

// The lines `label` shows, or nothing with a failure where QLabel wraps its text itself, between
// any two characters.
QStringList shownLines(const QLabel* label) {
    if (const auto* wrapping = qobject_cast<const WordWrapLabel*>(label);
        wrapping && wrapping->wrapsAtWords())
        return wrapping->lines();
    const QStringList lines = label->text().split(u'\n');
    if (label->wordWrap()) {
        const QFontMetrics metrics = label->fontMetrics();
        const QRect room = label->contentsRect();
        const int wrapped =
            metrics.boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, label->text())
                .height();
        EXPECT_LE(wrapped,
                  metrics.boundingRect(room, int(label->alignment()), label->text()).height())
            << "wraps inside words";
    }
    return lines;
}

// Every label of `root` whose text runs over several lines: each line fits, the label is as high
// as the lines need, and no line ends inside a word or starts with closing punctuation. Returns
// how many such labels it found.
int checkMultiLineLabels(const QWidget& root) {
    int found = 0;
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        if (label->text().isEmpty() || Qt::mightBeRichText(label->text()))
            continue;
        SCOPED_TRACE(label->objectName().toStdString());
        const QStringList lines = shownLines(label);
        if (lines.size() < 2)
            continue;
        ++found;
        const QFontMetrics metrics = label->fontMetrics();
        const QRect room = label->contentsRect();
        const QString text = label->text();
        qsizetype at = 0;
        for (const QString& line : lines) {
            SCOPED_TRACE(line.toStdString());
            EXPECT_LE(metrics.horizontalAdvance(line), room.width());
            EXPECT_FALSE(!line.isEmpty() && QStringLiteral("，。；：、”）").contains(line.front()));
            at = text.indexOf(line, at);
            if (at < 0) {
                ADD_FAILURE() << "not a part of the text";
                break;
            }
            for (const QString& word : kWholeWords) {
                for (qsizetype w = text.indexOf(word); w >= 0; w = text.indexOf(word, w + 1))
                    EXPECT_FALSE(w < at && at < w + word.size()) << "cuts " << word.toStdString();
            }
            at += line.size();
        }
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        EXPECT_GE(room.height(),
                  metrics.boundingRect(room, int(label->alignment()), lines.join(u'\n')).height());
    }
    return found;
}

// Every label that runs over several lines, on every page form and dialog, breaks between words
// and shows whole: with the kinds' usual names and with names five characters long.
TEST_F(CaptionsTest, MultiLineLabelsBreakBetweenWordsOnEveryForm) {
    for (const bool longNames : {false, true}) {
        SCOPED_TRACE(longNames ? "five-character kind names" : "usual kind names");
        if (longNames) {
            for (QString* name :
                 {&g_OppCaption, &g_AccCaption, &g_ConCaption, &g_SchCaption, &g_DocCaption})
                *name = QStringLiteral("客户单位名");
        }
        int found = 0;
        for (int i = 0; i < kFormCount; ++i) {
            SCOPED_TRACE(FormName(FormId(i)).toStdString());
            PageForm* page = pageForms().form(FormId(i));
            if (!page)
                continue;
            page->ShowForm();
            found += checkMultiLineLabels(*dynamic_cast<QWidget*>(page));
            page->Hide();
        }
        std::unique_ptr<QDialog> dialogs[] = {
            std::make_unique<form_app_setting>(), std::make_unique<form_option>(),
            std::make_unique<form_reply>(&host),  std::make_unique<form_print>(),
            std::make_unique<form_help>(),        std::make_unique<form_init>(),
            std::make_unique<form_login>(),       std::make_unique<form_scope>()};
        for (const auto& dialog : dialogs) {
            SCOPED_TRACE(dialog->objectName().toStdString());
            dialog->show();
            found += checkMultiLineLabels(*dialog);
            dialog->hide();
        }
        EXPECT_GE(found, 8);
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
