/*
 * Holds the one table that describes the five record kinds and the current record of each. Callers
 * with a Kind go through kindInfo or currentRecord, which index directly; callers with an
 * unchecked value go through knownKind or kindOfCode, which test the range first. Both arrays
 * share one rule: the entry of a kind stands at its code minus 1. kindLink derives the names of
 * link tables and their columns from the same table.
 */
#include "core/kind.h"

#include "core/fsettings.h"
#include "core/global.h"
#include "core/pagenumbers.h"

#include <algorithm>

namespace {

// global.h binds references such as g_CurOppID to members of these elements, so they must keep
// their addresses for the whole run. A fixed array does that; a container that reallocates would
// leave the references dangling.
std::array<CurrentRecord, kAllKinds.size()> g_current;

QStringList names(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* name : list)
        out << QLatin1String(name);
    return out;
}

const std::array<KindInfo, kAllKinds.size()>& kinds() {
    // Built on the first call and constant afterwards. The order of the entries is part of the
    // contract: kindInfo finds them by position, and the g_current index in each must match that
    // position. Captions and column settings are held as pointers, so values loaded later are seen
    // here without a rebuild. The contact search also names acc_ columns, which is why its
    // listSource is que_contacts_accounts and not the plain contacts table.
    static const std::array<KindInfo, kAllKinds.size()> all{{
        {.kind = Kind::Opportunity,
         .prefix = QStringLiteral("opp"),
         .table = QStringLiteral("opportunities"),
         .listSource = QStringLiteral("opportunities"),
         .gridName = QStringLiteral("dgrid_opp"),
         .objectTag = QStringLiteral("Opportunities Object "),
         .yesNoColumns = names({"opp_private"}),
         .searchPage = page::OppAll,
         .searchColumns = names({"opp_subject", "opp_description"}),
         .fields = &g_OppFields,
         .current = &g_current[0],
         .objectName = QStringLiteral("opportunity"),
         .caption = &g_OppCaption,
         .designedCaption = QStringLiteral("项目/任务")},
        {.kind = Kind::Account,
         .prefix = QStringLiteral("acc"),
         .table = QStringLiteral("accounts"),
         .listSource = QStringLiteral("accounts"),
         .gridName = QStringLiteral("dgrid_acc"),
         .objectTag = QStringLiteral("Account Object "),
         .yesNoColumns = names({"acc_private"}),
         .searchPage = page::AccAll,
         .searchColumns = names({"acc_name", "acc_description", "acc_address", "acc_postcode",
                                 "acc_telephone", "acc_fax", "acc_website"}),
         .fields = &g_AccFields,
         .current = &g_current[1],
         .objectName = QStringLiteral("account"),
         .caption = &g_AccCaption,
         .designedCaption = QStringLiteral("客户单位")},
        {.kind = Kind::Contact,
         .prefix = QStringLiteral("con"),
         .table = QStringLiteral("contacts"),
         .listSource = QStringLiteral("que_contacts_accounts"),
         .gridName = QStringLiteral("dgrid_con"),
         .objectTag = QStringLiteral("Contacts Object "),
         .yesNoColumns = names({"con_private"}),
         .searchPage = page::ConAll,
         .searchColumns = names(
             {"con_lastname",         "acc_name",      "con_description", "con_nickname",
              "con_department_title", "con_telephone", "con_telephone3",  "con_telephone2",
              "con_mobile",           "con_mobile3",   "con_mobile2",     "con_fax",
              "con_website",          "acc_website",   "con_email",       "con_email3",
              "con_email2",           "acc_postcode",  "acc_address",     "con_postcode_family",
              "con_address_family",   "con_im",        "con_im2",         "con_im3"}),
         .fields = &g_ConFields,
         .current = &g_current[2],
         .objectName = QStringLiteral("contact"),
         .caption = &g_ConCaption,
         .designedCaption = QStringLiteral("联系人")},
        {.kind = Kind::Task,
         .prefix = QStringLiteral("tas"),
         .table = QStringLiteral("tasks"),
         .listSource = QStringLiteral("tasks"),
         .gridName = QStringLiteral("dgrid_sch"),
         .objectTag = QStringLiteral("Task Object "),
         .yesNoColumns = names({"tas_private", "tas_closed", "tas_remind", "tas_again"}),
         .searchPage = page::ScheduleDay,
         .searchColumns = names({"tas_subject", "tas_description"}),
         .fields = &g_TaskFields,
         .current = &g_current[3],
         .objectName = QStringLiteral("schedule"),
         .caption = &g_SchCaption,
         .designedCaption = QStringLiteral("日程安排")},
        {.kind = Kind::Document,
         .prefix = QStringLiteral("doc"),
         .table = QStringLiteral("documents"),
         .listSource = QStringLiteral("documents"),
         .gridName = QStringLiteral("dgrid_doc"),
         .objectTag = QStringLiteral("Document Object "),
         .yesNoColumns = {},
         .searchPage = page::DocAll,
         .searchColumns = names({"doc_name", "doc_description"}),
         .fields = &g_DocFields,
         .current = &g_current[4],
         .objectName = QStringLiteral("document"),
         .caption = &g_DocCaption,
         .designedCaption = QStringLiteral("文档附件")},
    }};
    return all;
}

} // namespace

const KindInfo& kindInfo(Kind kind) {
    // Kind::Task has code 4 and so reads entry 3. There is no range check: the value must be one
    // of the five kinds, and knownKind is the way in for a value that may not be.
    return kinds()[std::size_t(kind) - 1];
}

const KindInfo* knownKind(Kind kind) {
    // The pointer leads into the static table, so it stays valid and the caller must not delete
    // it.
    return kindOfCode(int(kind)) ? &kindInfo(kind) : nullptr;
}

std::optional<Kind> kindOfCode(int code) {
    // The upper bound follows kAllKinds, which holds only while the codes run from 1 without gaps.
    // Codes 0 and 6 both give nullopt.
    if (code < 1 || code > int(kAllKinds.size()))
        return std::nullopt;
    return Kind(code);
}

std::optional<Kind> kindOfRelatedForm(const QString& formName) {
    for (const KindInfo& k : kinds()) {
        // The comparison is exact, including case.
        if (k.relatedFormName() == formName)
            return k.kind;
    }
    return std::nullopt;
}

KindLink kindLink(Kind first, Kind second) {
    // A kind linked to itself needs two different column names, hence _id1 and _id2: two
    // opportunities give "opportunities_opportunities" with opp_id1 and opp_id2.
    if (first == second) {
        const QString p = kindInfo(first).prefix;
        return {kindInfo(first).table + u'_' + kindInfo(first).table, p + QStringLiteral("_id1"),
                p + QStringLiteral("_id2")};
    }
    // Link tables are named after the two record tables in kind-code order.
    const Kind lo = std::min(first, second);
    const Kind hi = std::max(first, second);
    // The table name ignores the order of the arguments, but the columns follow it. Contact and
    // Account give "accounts_contacts" with con_id1 first and acc_id1 second; swapping the
    // arguments keeps the table and swaps the columns. Both end in _id1 because the prefixes
    // already tell them apart.
    return {kindInfo(lo).table + u'_' + kindInfo(hi).table,
            kindInfo(first).prefix + QStringLiteral("_id1"),
            kindInfo(second).prefix + QStringLiteral("_id1")};
}

CurrentRecord& currentRecord(Kind kind) {
    // Indexes without a check, like kindInfo. The caller gets the shared record itself, so a write
    // through the reference is seen wherever the g_Cur names are read.
    return g_current[std::size_t(kind) - 1];
}

void resetCurrentRecords() {
    // Each record is emptied in place, so the references in global.h stay bound and read the
    // cleared values.
    for (CurrentRecord& c : g_current)
        c.reset();
}
