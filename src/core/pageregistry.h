#pragma once

#include "core/pageform.h"

#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <type_traits>

// The page forms that exist. Each page subsystem registers its forms here (through
// RegisterPageForms, src/app/registration.cpp); the dispatcher creates a registered form on
// first use, as a hidden child of the host (the main window's page area), and keeps it for the
// program's life. A page whose main form is not registered is not built yet: showing it does
// nothing.
class PageForms {
public:
    template <class Form> using Factory = std::function<std::unique_ptr<Form>(QWidget* host)>;

    // Registers the class of form `Id`, made by `make`; it must implement the View interface
    // the dispatcher calls for that form (ListViewForm, RecordViewForm, MailViewForm or plain
    // PageForm).
    template <FormId Id, class Form> void add(Factory<Form> make) {
        constexpr ViewShape shape = ViewShapeOf(Id);
        static_assert(std::is_base_of_v<PageForm, Form>, "a page form implements PageForm");
        static_assert(shape != ViewShape::List || std::is_base_of_v<ListViewForm, Form>,
                      "a list page's main form implements ListViewForm");
        static_assert(shape != ViewShape::Record || std::is_base_of_v<RecordViewForm, Form>,
                      "a record page's main form implements RecordViewForm");
        static_assert(shape != ViewShape::Mail || std::is_base_of_v<MailViewForm, Form>,
                      "the group mail form implements MailViewForm");
        set(Id, [make = std::move(make)](QWidget* host) -> std::unique_ptr<PageForm> {
            return make(host);
        });
    }
    // The same for a form class constructed from its parent widget: `Form(QWidget* parent)`.
    template <FormId Id, class Form> void add() {
        add<Id, Form>([](QWidget* host) { return std::make_unique<Form>(host); });
    }

    bool isRegistered(FormId id) const;
    // The form, created (hidden) on first use; null when the form is not registered.
    PageForm* form(FormId id);
    // The form when it has been created, without creating it.
    PageForm* existing(FormId id) const;

    // Where forms are created: the main window's page area (null: no parent).
    void setHost(QWidget* host);
    QWidget* host() const { return m_host; }

    // The modal query-scope dialog that SelectScope shows, owned by `owner`.
    void setScopeDialog(std::function<void(QWidget* owner)> show) {
        m_scopeDialog = std::move(show);
    }
    const std::function<void(QWidget*)>& scopeDialog() const { return m_scopeDialog; }

    // Deletes the created forms; registrations stay.
    void destroyForms();
    // Forgets everything: registrations, forms, the scope dialog (for tests).
    void clear();
    // Forgets one form's registration and the form (for tests of a page set without it).
    void remove(FormId id);

    // Called by a form's destructor, so that a form deleted with its parent is not used again.
    void forget(const PageForm* form);

    ~PageForms();

private:
    struct Entry {
        std::function<std::unique_ptr<PageForm>(QWidget*)> make;
        std::unique_ptr<PageForm> form;
    };
    void set(FormId id, std::function<std::unique_ptr<PageForm>(QWidget*)> make);

    std::array<Entry, kFormCount> m_entries;
    QPointer<QWidget> m_host;
    std::function<void(QWidget*)> m_scopeDialog;
};

// The program's one registry.
PageForms& pageForms();
