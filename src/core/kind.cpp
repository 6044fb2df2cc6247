#include "core/kind.h"

#include "core/fsettings.h"
#include "core/global.h"

#include <algorithm>

namespace {

std::array<CurrentRecord, kAllKinds.size()> g_current;

QStringList names(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* name : list)
        out << QLatin1String(name);
    return out;
}

const std::array<KindInfo, kAllKinds.size()>& kinds() {
    static const std::array<KindInfo, kAllKinds.size()> all{{
        {Kind::Opportunity, QStringLiteral("opp"), QStringLiteral("opportunities"),
         QStringLiteral("opportunities"), QStringLiteral("form_opp_related"),
         QStringLiteral("dgrid_opp"), QStringLiteral("Opportunities Object "),
         names({"opp_private"}), FormId::form_opp_left, FormId::form_opp_detail, 3,
         names({"opp_subject", "opp_description"}), &g_OppFields, &g_current[0],
         QStringLiteral("opportunity"), &g_OppCaption, QStringLiteral("项目/任务")},
        {Kind::Account, QStringLiteral("acc"), QStringLiteral("accounts"),
         QStringLiteral("accounts"), QStringLiteral("form_acc_related"),
         QStringLiteral("dgrid_acc"), QStringLiteral("Account Object "), names({"acc_private"}),
         FormId::form_acc_left, FormId::form_acc_detail, 12,
         names({"acc_name", "acc_description", "acc_address", "acc_postcode", "acc_telephone",
                "acc_fax", "acc_website"}),
         &g_AccFields, &g_current[1], QStringLiteral("account"), &g_AccCaption,
         QStringLiteral("客户单位")},
        {Kind::Contact, QStringLiteral("con"), QStringLiteral("contacts"),
         QStringLiteral("que_contacts_accounts"), QStringLiteral("form_con_related"),
         QStringLiteral("dgrid_con"), QStringLiteral("Contacts Object "), names({"con_private"}),
         FormId::form_con_left, FormId::form_con_detail, 22,
         names({"con_lastname",         "acc_name",      "con_description", "con_nickname",
                "con_department_title", "con_telephone", "con_telephone3",  "con_telephone2",
                "con_mobile",           "con_mobile3",   "con_mobile2",     "con_fax",
                "con_website",          "acc_website",   "con_email",       "con_email3",
                "con_email2",           "acc_postcode",  "acc_address",     "con_postcode_family",
                "con_address_family",   "con_im",        "con_im2",         "con_im3"}),
         &g_ConFields, &g_current[2], QStringLiteral("contact"), &g_ConCaption,
         QStringLiteral("联系人")},
        {Kind::Task, QStringLiteral("tas"), QStringLiteral("tasks"), QStringLiteral("tasks"),
         QStringLiteral("form_sch_related"), QStringLiteral("dgrid_sch"),
         QStringLiteral("Task Object "),
         names({"tas_private", "tas_closed", "tas_remind", "tas_again"}), FormId::form_sch_left,
         FormId::form_sch_detail, 32, names({"tas_subject", "tas_description"}), &g_TaskFields,
         &g_current[3], QStringLiteral("schedule"), &g_SchCaption, QStringLiteral("日程安排")},
        {Kind::Document,
         QStringLiteral("doc"),
         QStringLiteral("documents"),
         QStringLiteral("documents"),
         QStringLiteral("form_doc_related"),
         QStringLiteral("dgrid_doc"),
         QStringLiteral("Document Object "),
         {},
         FormId::form_doc_left,
         FormId::form_doc_detail,
         40,
         names({"doc_name", "doc_description"}),
         &g_DocFields,
         &g_current[4],
         QStringLiteral("document"),
         &g_DocCaption,
         QStringLiteral("文档附件")},
    }};
    return all;
}

} // namespace

const KindInfo& kindInfo(Kind kind) {
    return kinds()[std::size_t(kind) - 1];
}

const KindInfo* knownKind(Kind kind) {
    return kindOfCode(int(kind)) ? &kindInfo(kind) : nullptr;
}

std::optional<Kind> kindOfCode(int code) {
    if (code < 1 || code > int(kAllKinds.size()))
        return std::nullopt;
    return Kind(code);
}

std::optional<Kind> kindOfRelatedForm(const QString& formName) {
    for (const KindInfo& k : kinds()) {
        if (k.relatedForm == formName)
            return k.kind;
    }
    return std::nullopt;
}

KindLink kindLink(Kind first, Kind second) {
    if (first == second) {
        const QString p = kindInfo(first).prefix;
        return {kindInfo(first).table + u'_' + kindInfo(first).table, p + QStringLiteral("_id1"),
                p + QStringLiteral("_id2")};
    }
    // Link tables are named after the two record tables in kind-code order.
    const Kind lo = std::min(first, second);
    const Kind hi = std::max(first, second);
    return {kindInfo(lo).table + u'_' + kindInfo(hi).table,
            kindInfo(first).prefix + QStringLiteral("_id1"),
            kindInfo(second).prefix + QStringLiteral("_id1")};
}

CurrentRecord& currentRecord(Kind kind) {
    return g_current[std::size_t(kind) - 1];
}

void resetCurrentRecords() {
    for (CurrentRecord& c : g_current)
        c.reset();
}
