/*
 * Holds a factory and the form it made for each form id. A form is made on the first request and
 * then kept, and its destructor reports back through forget, so a form deleted elsewhere leaves no
 * dangling pointer here.
 */
#include "core/pageregistry.h"

QString FormName(FormId id) {
    const std::string_view name = kForms[int(id)].name;
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

PageForm::~PageForm() {
    pageForms().forget(this);
}

PageForms& pageForms() {
    static PageForms registry;
    return registry;
}

PageForms::~PageForms() {
    // Must run while m_entries is still alive, because each dying form walks it in forget.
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
    // A factory that returned null is tried again on the next call.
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
    // A form deleted through reset finds no match here, as reset stores null before deleting.
    for (Entry& e : m_entries) {
        if (e.form.get() == form)
            (void)e.form.release(); // deleted by its owner widget, not by us
    }
}
