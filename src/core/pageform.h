#pragma once

#include <QDateTime>
#include <QString>
#include <QWidget>
#include <iterator>
#include <string_view>

// The page forms: child windows of the main window that the page dispatcher moves into the panes
// (positions in twips), shows and hides. Each form registers itself under its FormId (see
// pageregistry.h); the dispatcher only talks to it through these interfaces.

// Every page form. The window's load creates and hides them in this order (kForms below).
enum class FormId {
    form_index,
    form_opp_top,
    form_opp_left,
    form_opp_detail,
    form_opp_all,
    form_opp_related,
    form_acc_top,
    form_acc_left,
    form_acc_detail,
    form_acc_all,
    form_acc_related,
    form_con_top,
    form_con_left,
    form_con_detail,
    form_con_all,
    form_con_related,
    form_sch_top,
    form_sch_left,
    form_sch_detail,
    form_sch_day,
    form_sch_week,
    form_sch_related,
    form_sch_month,
    form_doc_top,
    form_doc_left,
    form_doc_detail,
    form_doc_all,
    form_doc_related,
    form_email,
    form_dataio,
    form_setting,
};

// One row per form, in FormId order: its name, which is also its widget's objectName, and
// whether the window's load hides it (every form but the home page, which the first page shows).
struct FormRow {
    FormId id;
    std::string_view name;
    bool hiddenAtLoad;
};
inline constexpr FormRow kForms[] = {
    {FormId::form_index, "form_index", false},
    {FormId::form_opp_top, "form_opp_top", true},
    {FormId::form_opp_left, "form_opp_left", true},
    {FormId::form_opp_detail, "form_opp_detail", true},
    {FormId::form_opp_all, "form_opp_all", true},
    {FormId::form_opp_related, "form_opp_related", true},
    {FormId::form_acc_top, "form_acc_top", true},
    {FormId::form_acc_left, "form_acc_left", true},
    {FormId::form_acc_detail, "form_acc_detail", true},
    {FormId::form_acc_all, "form_acc_all", true},
    {FormId::form_acc_related, "form_acc_related", true},
    {FormId::form_con_top, "form_con_top", true},
    {FormId::form_con_left, "form_con_left", true},
    {FormId::form_con_detail, "form_con_detail", true},
    {FormId::form_con_all, "form_con_all", true},
    {FormId::form_con_related, "form_con_related", true},
    {FormId::form_sch_top, "form_sch_top", true},
    {FormId::form_sch_left, "form_sch_left", true},
    {FormId::form_sch_detail, "form_sch_detail", true},
    {FormId::form_sch_day, "form_sch_day", true},
    {FormId::form_sch_week, "form_sch_week", true},
    {FormId::form_sch_related, "form_sch_related", true},
    {FormId::form_sch_month, "form_sch_month", true},
    {FormId::form_doc_top, "form_doc_top", true},
    {FormId::form_doc_left, "form_doc_left", true},
    {FormId::form_doc_detail, "form_doc_detail", true},
    {FormId::form_doc_all, "form_doc_all", true},
    {FormId::form_doc_related, "form_doc_related", true},
    {FormId::form_email, "form_email", true},
    {FormId::form_dataio, "form_dataio", true},
    {FormId::form_setting, "form_setting", true},
};
inline constexpr int kFormCount = int(std::size(kForms));

// Row i is the form whose FormId is i, and every FormId has its row: a form added to one list
// and not the other, or in another place, stops the build.
consteval bool formRowsFollowFormIds() {
    for (int i = 0; i < kFormCount; ++i) {
        if (kForms[i].id != FormId(i) || !kForms[i].name.starts_with("form_"))
            return false;
        for (int j = 0; j < i; ++j) {
            if (kForms[j].name == kForms[i].name)
                return false;
        }
    }
    return kFormCount == int(FormId::form_setting) + 1;
}
static_assert(formRowsFollowFormIds(), "kForms must list every FormId once, in FormId order, "
                                       "each under its own name");

// The form's name, which is also its widget's objectName ("form_acc_all").
QString FormName(FormId id);

class PageForm {
public:
    PageForm() = default;
    PageForm(const PageForm&) = delete;
    PageForm& operator=(const PageForm&) = delete;
    virtual ~PageForm();

    // The shown-flag: ShowForm sets it; the page switch clears it when it hides the form.
    bool bShown = false;

    // Sets the shown-flag, does the first-time set-up on the first call, and shows the form.
    virtual void ShowForm() = 0;
    virtual void Hide() = 0;
    // Moves the top-left corner to (left, top) twips in the main window's page area.
    virtual void Move(double left, double top) = 0;
    virtual double Left() const = 0;
    virtual double Top() const = 0;
};

// The View interfaces below share one PageForm (virtual bases), so that a form can offer two of
// them: the schedule day list is a list form that the dispatcher shows as a record page.

// The main form of a list page with statistics (the opportunity, account, contact and document
// lists): builds the page's statistics for its scope and lists the records of the condition.
class ListViewForm : public virtual PageForm {
public:
    virtual void View(int pPageNo, const QString& pStrCondition, int pRecordID,
                      const QDateTime& pDate, int pRelatedPage, int pSelectScope,
                      const QString& pEmail) = 0;
};

// The main form of a record page (the detail pages, the schedule day list, week and month views):
// lists the records of the condition and shows the record `pRecordID` or the day `pDate`.
class RecordViewForm : public virtual PageForm {
public:
    virtual void View(const QString& pStrCondition, int pRecordID, const QDateTime& pDate,
                      int pRelatedPage) = 0;
};

// The group mail page: lists the contacts of the condition as recipients.
class MailViewForm : public virtual PageForm {
public:
    virtual void View(int pPageNo, const QString& pStrCondition, int pRecordID,
                      const QDateTime& pDate, int pRelatedPage) = 0;
};

// Which of the interfaces above a form implements.
enum class ViewShape { None, List, Record, Mail };
constexpr ViewShape ViewShapeOf(FormId id) {
    switch (id) {
    case FormId::form_opp_all:
    case FormId::form_acc_all:
    case FormId::form_con_all:
    case FormId::form_doc_all:
        return ViewShape::List;
    case FormId::form_opp_detail:
    case FormId::form_acc_detail:
    case FormId::form_con_detail:
    case FormId::form_doc_detail:
    case FormId::form_sch_detail:
    case FormId::form_sch_day:
    case FormId::form_sch_week:
    case FormId::form_sch_month:
        return ViewShape::Record;
    case FormId::form_email:
        return ViewShape::Mail;
    default:
        return ViewShape::None;
    }
}

// A page form as a widget: implements placing, showing and hiding for a form class, which adds
// its controls and overrides FirstShow/EveryShow. `Interface` is PageForm or one of the View
// interfaces, e.g. `class form_acc_all : public PageWidget<ListViewForm>`.
template <class Interface = PageForm> class PageWidget : public QWidget, public Interface {
public:
    // `widthTwips` x `heightTwips` is the form's designed size; it starts hidden.
    PageWidget(QWidget* parent, FormId id, int widthTwips, int heightTwips)
        : QWidget(parent) {
        setObjectName(FormName(id));
        resize(qRound(widthTwips / 15.0), qRound(heightTwips / 15.0));
        QWidget::hide();
    }

    void ShowForm() override {
        this->bShown = true;
        if (!m_setUp) {
            m_setUp = true;
            FirstShow();
        }
        EveryShow();
        QWidget::show();
        QWidget::raise();
    }
    void Hide() override { QWidget::hide(); }
    void Move(double left, double top) override {
        m_left = left;
        m_top = top;
        QWidget::move(qRound(left / 15.0), qRound(top / 15.0));
    }
    double Left() const override { return m_left; }
    double Top() const override { return m_top; }

protected:
    // The set-up of the first showing (making controls visible, captions).
    virtual void FirstShow() {}
    // What every showing refreshes (prompts, settings), before the form is shown.
    virtual void EveryShow() {}

private:
    bool m_setUp = false;
    double m_left = 0;
    double m_top = 0;
};
