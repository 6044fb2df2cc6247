#include "core/keysearch.h"

#include "core/errorreport.h"
#include "platform/db/comerror.h"
#include "platform/db/dialect.h"

#include <QStringList>

namespace {

struct SearchKind {
    int page;
    QStringList columns;
};

const SearchKind* searchKind(int kind) {
    static const SearchKind kinds[] = {
        {3, {QStringLiteral("opp_subject"), QStringLiteral("opp_description")}},
        {12,
         {QStringLiteral("acc_name"), QStringLiteral("acc_description"),
          QStringLiteral("acc_address"), QStringLiteral("acc_postcode"),
          QStringLiteral("acc_telephone"), QStringLiteral("acc_fax"),
          QStringLiteral("acc_website")}},
        {22,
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
        {32, {QStringLiteral("tas_subject"), QStringLiteral("tas_description")}},
        {40, {QStringLiteral("doc_name"), QStringLiteral("doc_description")}},
    };
    return kind >= 1 && kind <= 5 ? &kinds[kind - 1] : nullptr;
}

KeySearchPages& pages() {
    static KeySearchPages installed;
    return installed;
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

void SetKeySearchPages(KeySearchPages installed) {
    pages() = std::move(installed);
}

void Key_Search(int kind, const QString& text) {
    try {
        const QString word = text.trimmed();
        if (word.isEmpty() || !searchKind(kind))
            return;
        if (pages().show)
            pages().show(KeySearchPage(kind), KeySearchCondition(kind, word));
        if (pages().hideMemberList)
            pages().hideMemberList(kind);
    } catch (const ComError& e) {
        ShowError(e, QStringLiteral("Err_Key_Search"));
    }
}
