#include "core/pageregistry.h"

namespace {
const char* const kFormNames[kFormCount] = {
    "form_index",       "form_opp_top",     "form_opp_left",    "form_opp_detail", "form_opp_all",
    "form_opp_related", "form_acc_top",     "form_acc_left",    "form_acc_detail", "form_acc_all",
    "form_acc_related", "form_con_top",     "form_con_left",    "form_con_detail", "form_con_all",
    "form_con_related", "form_sch_top",     "form_sch_left",    "form_sch_detail", "form_sch_day",
    "form_sch_week",    "form_sch_related", "form_sch_month",   "form_doc_top",    "form_doc_left",
    "form_doc_detail",  "form_doc_all",     "form_doc_related", "form_setting",    "form_email",
    "form_dataio",
};
} // namespace

QString FormName(FormId id) {
    return QString::fromLatin1(kFormNames[int(id)]);
}

PageForm::~PageForm() {
    pageForms().forget(this);
}

PageForms& pageForms() {
    static PageForms registry;
    return registry;
}

PageForms::~PageForms() {
    destroyForms();
}

void PageForms::set(FormId id, std::function<std::unique_ptr<PageForm>(QWidget*)> make) {
    m_entries[int(id)].make = std::move(make);
}

bool PageForms::isRegistered(FormId id) const {
    return bool(m_entries[int(id)].make);
}

PageForm* PageForms::form(FormId id) {
    Entry& e = m_entries[int(id)];
    if (!e.form && e.make) {
        e.form = e.make(m_host);
        if (e.form)
            e.form->Hide(); // created hidden; only ShowForm puts it on screen
    }
    return e.form.get();
}

PageForm* PageForms::existing(FormId id) const {
    return m_entries[int(id)].form.get();
}

void PageForms::setHost(QWidget* host) {
    m_host = host;
}

void PageForms::destroyForms() {
    for (Entry& e : m_entries)
        e.form.reset();
}

void PageForms::remove(FormId id) {
    Entry& e = m_entries[int(id)];
    e.form.reset();
    e.make = nullptr;
}

void PageForms::clear() {
    destroyForms();
    for (Entry& e : m_entries)
        e.make = nullptr;
    m_scopeDialog = nullptr;
    m_host = nullptr;
}

void PageForms::forget(const PageForm* form) {
    for (Entry& e : m_entries) {
        if (e.form.get() == form)
            (void)e.form.release(); // deleted by its owner widget, not by us
    }
}
