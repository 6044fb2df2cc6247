/*
 * Holds the fixed table of the five record kinds and answers from it which table, columns and form
 * belong to a kind. info indexes the table by kind code, kindOfRelatedForm searches it by form
 * name, and link builds link table names from its entries. currentRecord does not use the table
 * but reads the global current ids and e-mails.
 */
#include "records/kind.h"

#include "core/global.h"

#include <array>

namespace records {

namespace {

// The entries must stay in kind-code order, because info finds them by position and not by their
// kind field.
const std::array<KindInfo, 5>& kinds() {
    static const std::array<KindInfo, 5> all{{
        {Kind::Opportunity, QStringLiteral("opp"), QStringLiteral("opportunities"),
         QStringLiteral("opportunities"), QStringLiteral("form_opp_related"),
         QStringLiteral("dgrid_opp"), QStringLiteral("Opportunities Object ")},
        {Kind::Account, QStringLiteral("acc"), QStringLiteral("accounts"),
         QStringLiteral("accounts"), QStringLiteral("form_acc_related"),
         QStringLiteral("dgrid_acc"), QStringLiteral("Account Object ")},
        {Kind::Contact, QStringLiteral("con"), QStringLiteral("contacts"),
         QStringLiteral("que_contacts_accounts"), QStringLiteral("form_con_related"),
         QStringLiteral("dgrid_con"), QStringLiteral("Contacts Object ")},
        {Kind::Task, QStringLiteral("tas"), QStringLiteral("tasks"), QStringLiteral("tasks"),
         QStringLiteral("form_sch_related"), QStringLiteral("dgrid_sch"),
         QStringLiteral("Task Object ")},
        {Kind::Document, QStringLiteral("doc"), QStringLiteral("documents"),
         QStringLiteral("documents"), QStringLiteral("form_doc_related"),
         QStringLiteral("dgrid_doc"), QStringLiteral("Document Object ")},
    }};
    return all;
}

} // namespace

const KindInfo& info(Kind kind) {
    // Codes start at 1: Contact is 3 and sits at index 2. There is no range check, so kind must be
    // one of the five.
    return kinds()[std::size_t(kind) - 1];
}

std::optional<Kind> kindOfRelatedForm(const QString& formName) {
    for (const KindInfo& k : kinds()) {
        if (k.relatedForm == formName)
            return k.kind;
    }
    return std::nullopt;
}

Link link(Kind first, Kind second) {
    if (first == second) {
        const QString p = info(first).prefix;
        return {info(first).table + u'_' + info(first).table, p + QStringLiteral("_id1"),
                p + QStringLiteral("_id2")};
    }
    // Link tables are named after the two record tables in kind-code order.
    const Kind lo = std::min(first, second);
    const Kind hi = std::max(first, second);
    // The table name is sorted but the columns follow the arguments: link(Contact, Account) gives
    // accounts_contacts with con_id1 first and acc_id1 second.
    return {info(lo).table + u'_' + info(hi).table, info(first).prefix + QStringLiteral("_id1"),
            info(second).prefix + QStringLiteral("_id1")};
}

// Returns copies, so a caller keeps the record that was current at the call even if the globals
// change later.
CurrentRecord currentRecord(Kind kind) {
    switch (kind) {
    case Kind::Opportunity:
        return {g_CurOppID, g_CurOppEmail};
    case Kind::Account:
        return {g_CurAccID, g_CurAccEmail};
    case Kind::Contact:
        return {g_CurConID, g_CurConEmail};
    case Kind::Task:
        return {g_CurTasID, g_CurTasEmail};
    case Kind::Document:
        return {g_CurDocID, g_CurDocEmail};
    }
    return {};
}

} // namespace records
