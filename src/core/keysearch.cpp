#include "core/keysearch.h"

#include "core/dispatcher.h"
#include "core/errorreport.h"
#include "core/global.h"
#include "core/pagehistory.h"
#include "core/pageregistry.h"
#include "platform/db/comerror.h"
#include "platform/db/dialect.h"

#include <QStringList>
#include <QWidget>

namespace {

struct SearchKind {
    int page;
    FormId leftForm;
    QStringList columns;
};

const SearchKind* searchKind(int kind) {
    static const SearchKind kinds[] = {
        {3,
         FormId::form_opp_left,
         {QStringLiteral("opp_subject"), QStringLiteral("opp_description")}},
        {12,
         FormId::form_acc_left,
         {QStringLiteral("acc_name"), QStringLiteral("acc_description"),
          QStringLiteral("acc_address"), QStringLiteral("acc_postcode"),
          QStringLiteral("acc_telephone"), QStringLiteral("acc_fax"),
          QStringLiteral("acc_website")}},
        {22,
         FormId::form_con_left,
         {QStringLiteral("con_lastname"),
          QStringLiteral("acc_name"),
          QStringLiteral("con_description"),
          QStringLiteral("con_nickname"),
          QStringLiteral("con_department_title"),
          QStringLiteral("con_telephone"),
          QStringLiteral("con_telephone3"),
          QStringLiteral("con_telephone2"),
          QStringLiteral("con_mobile"),
          QStringLiteral("con_mobile3"),
          QStringLiteral("con_mobile2"),
          QStringLiteral("con_fax"),
          QStringLiteral("con_website"),
          QStringLiteral("acc_website"),
          QStringLiteral("con_email"),
          QStringLiteral("con_email3"),
          QStringLiteral("con_email2"),
          QStringLiteral("acc_postcode"),
          QStringLiteral("acc_address"),
          QStringLiteral("con_postcode_family"),
          QStringLiteral("con_address_family"),
          QStringLiteral("con_im"),
          QStringLiteral("con_im2"),
          QStringLiteral("con_im3")}},
        {32,
         FormId::form_sch_left,
         {QStringLiteral("tas_subject"), QStringLiteral("tas_description")}},
        {40,
         FormId::form_doc_left,
         {QStringLiteral("doc_name"), QStringLiteral("doc_description")}},
    };
    return kind >= 1 && kind <= 5 ? &kinds[kind - 1] : nullptr;
}

// Hides the member list of a left pane and its headings ("员工姓名", and "记录数量" where the
// pane has it).
void hideMemberList(FormId leftForm) {
    auto* form = dynamic_cast<QWidget*>(pageForms().existing(leftForm));
    if (!form)
        return;
    for (const char* name : {"lv_name", "lbl_fname1", "lbl_fname2"}) {
        if (auto* control = form->findChild<QWidget*>(QLatin1String(name)))
            control->hide();
    }
}

} // namespace

QString KeySearchCondition(int kind, const QString& word) {
    const SearchKind* k = searchKind(kind);
    if (!k)
        return {};
    QStringList tests;
    for (const QString& column : k->columns)
        tests << sql::likeContains(column, word);
    return QStringLiteral(" WHERE ") + tests.join(QStringLiteral(" OR "));
}

int KeySearchPage(int kind) {
    const SearchKind* k = searchKind(kind);
    return k ? k->page : 0;
}

void Key_Search(int kind, const QString& text) {
    try {
        const QString word = text.trimmed();
        const SearchKind* k = searchKind(kind);
        if (word.isEmpty() || !k)
            return;
        G_VIEW(view_mode::Show, k->page, KeySearchCondition(kind, word), 0, TodayDate(), 0,
               g_SelectScope, g_SelectEmail);
        hideMemberList(k->leftForm);
    } catch (const ComError& e) {
        ShowError(e, QStringLiteral("Err_Key_Search"));
    }
}
