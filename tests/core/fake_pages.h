/*
 * Supplies page forms that write each call into a shared PageLog instead of drawing anything, and
 * registers them in place of the real ones. The shape of a form's View selects its fake class at
 * compile time, and the registry's factory builds it with its id and a pointer to the log.
 * resetPageState() empties the registry and the globals between tests, because both outlive a
 * single test.
 */
#pragma once

#include "core/global.h"
#include "core/pagehistory.h"
#include "core/pageregistry.h"

#include <QStringList>
#include <functional>
#include <memory>

// Page forms that record what the dispatcher does with them, one line per call into a shared
// log: "form_opp_all.View(3, WHERE x, 0, 2024-5-6, 0, 1, a@b)", "form_opp_left.Move(2565,0)",
// "form_opp_left.ShowForm", "form_opp_all.Hide".
struct PageLog {
    QStringList calls;
    // Runs inside a View, after it is logged (a list showing its detail form, a failure).
    std::function<void(FormId)> onView;
    // Returns the calls so far and leaves the log empty, so the next take() holds just what came
    // after.
    QStringList take() { return std::exchange(calls, {}); }
};

// Implements what the form interfaces share and leaves View to the derived fakes, which pass their
// arguments to viewed().
template <class Interface> class FakeForm : public Interface {
public:
    FakeForm(FormId id, PageLog* log)
        : m_id(id)
        , m_log(log) {}
    void ShowForm() override {
        this->bShown = true;
        m_visible = true;
        log(QStringLiteral("ShowForm"));
    }
    // Leaves bShown as it is, unlike ShowForm. Clearing the flag is the dispatcher's task, and a
    // fake that did it would hide a failure.
    void Hide() override {
        m_visible = false;
        log(QStringLiteral("Hide"));
    }
    void Move(double left, double top) override {
        m_left = left;
        m_top = top;
        log(QStringLiteral("Move(%1,%2)").arg(left).arg(top));
    }
    double Left() const override { return m_left; }
    double Top() const override { return m_top; }
    bool visible() const { return m_visible; }

protected:
    void log(const QString& what) { m_log->calls << FormName(m_id) + u'.' + what; }
    // The line is logged before the callback runs, so a View that throws is still in the log.
    void viewed(const QString& args) {
        log(QStringLiteral("View(") + args + u')');
        if (m_log->onView)
            m_log->onView(m_id);
    }
    // Month and day are written without leading zeros: 2024-5-6, not 2024-05-06.
    static QString date(const QDateTime& d) {
        return d.date().toString(QStringLiteral("yyyy-M-d"));
    }

private:
    FormId m_id;
    // Borrowed, not owned: the log must outlive the forms that write to it.
    PageLog* m_log;
    bool m_visible = false;
    double m_left = 0, m_top = 0;
};

class FakePlainForm : public FakeForm<PageForm> {
public:
    using FakeForm::FakeForm;
};

class FakeListForm : public FakeForm<ListViewForm> {
public:
    using FakeForm::FakeForm;
    void View(int pPageNo, const QString& pStrCondition, int pRecordID, const QDateTime& pDate,
              int pRelatedPage, int pSelectScope, const QString& pEmail) override {
        // The values follow the order of the parameters, with commas and no blanks. Expected
        // strings in the tests must match this to the character, and an empty email leaves a
        // trailing comma.
        viewed(QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
                   .arg(pPageNo)
                   .arg(pStrCondition)
                   .arg(pRecordID)
                   .arg(date(pDate))
                   .arg(pRelatedPage)
                   .arg(pSelectScope)
                   .arg(pEmail));
    }
};

class FakeRecordForm : public FakeForm<RecordViewForm> {
public:
    using FakeForm::FakeForm;
    void View(const QString& pStrCondition, int pRecordID, const QDateTime& pDate,
              int pRelatedPage) override {
        viewed(QStringLiteral("%1,%2,%3,%4")
                   .arg(pStrCondition)
                   .arg(pRecordID)
                   .arg(date(pDate))
                   .arg(pRelatedPage));
    }
};

class FakeMailForm : public FakeForm<MailViewForm> {
public:
    using FakeForm::FakeForm;
    void View(int pPageNo, const QString& pStrCondition, int pRecordID, const QDateTime& pDate,
              int pRelatedPage) override {
        viewed(QStringLiteral("%1,%2,%3,%4,%5")
                   .arg(pPageNo)
                   .arg(pStrCondition)
                   .arg(pRecordID)
                   .arg(date(pDate))
                   .arg(pRelatedPage));
    }
};

// The fake class for each form, by the View it must implement.
template <FormId Id>
using FakeFor =
    std::conditional_t<ViewShapeOf(Id) == ViewShape::List, FakeListForm,
                       std::conditional_t<ViewShapeOf(Id) == ViewShape::Record, FakeRecordForm,
                                          std::conditional_t<ViewShapeOf(Id) == ViewShape::Mail,
                                                             FakeMailForm, FakePlainForm>>>;

template <FormId Id> void registerFake(PageLog& log) {
    // The lambda runs when the registry first needs the form, not now. It holds a reference to the
    // log, which must still exist then, and it ignores the parent widget.
    pageForms().add<Id, FakeFor<Id>>(
        [&log](QWidget*) { return std::make_unique<FakeFor<Id>>(Id, &log); });
}

template <FormId... Ids> void registerFakes(PageLog& log) {
    (registerFake<Ids>(log), ...);
}

// Every form of the program as a fake.
inline void registerAllFakes(PageLog& log) {
    // The id is a template argument, so an ordinary loop cannot supply it. The sequence 0 to
    // kFormCount - 1 is expanded at compile time into one registration for each form.
    [&]<int... I>(std::integer_sequence<int, I...>) {
        (registerFake<FormId(I)>(log), ...);
    }
    (std::make_integer_sequence<int, kFormCount>{});
}

// The program-wide state the dispatcher reads and writes, fresh for each test.
inline void resetPageState() {
    // Forms left by an earlier test would still point at that test's log.
    pageForms().clear();
    // A new history without its first entry: a test that needs one calls Init() afterwards.
    g_History = PageHistory();
    g_PageNo = 0;
    g_SelectScope = 0;
    g_SelectEmail.clear();
    g_SelectName.clear();
    g_SchFilter = 0;
    g_RelatedPage = 0;
    g_LeftL = g_LeftT = g_TopL = g_TopT = g_MainL = g_MainT = g_LowL = 0;
    g_LowT = 0;
}
