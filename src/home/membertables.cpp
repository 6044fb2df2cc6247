/*
 * Describes, as constant data, which tables and columns of a member file are merged and how they
 * map to the team database. MemberMerge walks these tables twice: first to check that the file has
 * each column with a fitting type, then to build its SELECT and upsert statements. Record tables
 * come before link tables, and the progress steps continue from 2 because step 1 belongs to the
 * `employees` row. The small methods derive key column names from a prefix and choose what
 * replaces a Null.
 */
#include "home/membertables.h"

namespace members {

namespace {

// Each name serves both databases, so it must exist in the file and in the team table alike. The
// id, e-mail and member name columns are left out because mergeRecords adds them itself; listing
// one here would name it twice in the INSERT.
constexpr Column kOpportunities[] = {
    {"opp_subject", Kind::Text},
    {"opp_description", Kind::LongText},
    {"opp_create_date", Kind::Date},
    {"opp_die_date", Kind::Date},
    {"opp_recent_contact_date", Kind::Date},
    {"opp_estimate_sale", Kind::Currency},
    {"opp_sale", Kind::Currency},
    {"opp_important", Kind::Text},
    {"opp_phase", Kind::Text},
    {"opp_private", Kind::Long},
    {"opp_succeed_probability", Kind::Long},
    {"opp_type", Kind::Text},
    {"opp_industry", Kind::Text},
    {"opp_province", Kind::Text},
    {"opp_tag", Kind::Text},
};

// `acc_private` is Integer where `opp_private` is Long, yet the merge treats both alike: any
// numeric declared type fits, BOOLEAN included, and a Null becomes 0.
constexpr Column kAccounts[] = {
    {"acc_name", Kind::Text},        {"acc_description", Kind::LongText},
    {"acc_create_date", Kind::Date}, {"acc_recent_contact_date", Kind::Date},
    {"acc_important", Kind::Text},   {"acc_type", Kind::Text},
    {"acc_industry", Kind::Text},    {"acc_relation", Kind::Text},
    {"acc_address", Kind::Text},     {"acc_postcode", Kind::Text},
    {"acc_province", Kind::Text},    {"acc_telephone", Kind::Text},
    {"acc_fax", Kind::Text},         {"acc_website", Kind::Text},
    {"acc_private", Kind::Integer},  {"acc_tag", Kind::Text},
};

// The kind decides the check as well as the Null rule: a Date column must be declared DATETIME in
// the reader's copy, and a mismatch refuses the whole file before anything is written.
constexpr Column kContacts[] = {
    {"con_firstname", Kind::Text},
    {"con_lastname", Kind::Text},
    {"con_nickname", Kind::Text},
    {"con_title", Kind::Text},
    {"con_description", Kind::LongText},
    {"con_department_title", Kind::Text},
    {"con_telephone", Kind::Text},
    {"con_telephone2", Kind::Text},
    {"con_telephone3", Kind::Text},
    {"con_mobile", Kind::Text},
    {"con_mobile2", Kind::Text},
    {"con_mobile3", Kind::Text},
    {"con_fax", Kind::Text},
    {"con_fax2", Kind::Text},
    {"con_fax3", Kind::Text},
    {"con_email", Kind::Text},
    {"con_email2", Kind::Text},
    {"con_email3", Kind::Text},
    {"con_address_family", Kind::Text},
    {"con_postcode_family", Kind::Text},
    {"con_im", Kind::Text},
    {"con_im2", Kind::Text},
    {"con_im3", Kind::Text},
    {"con_website", Kind::Text},
    {"con_province", Kind::Text},
    {"con_important", Kind::Text},
    {"con_relation", Kind::Text},
    {"con_create_date", Kind::Date},
    {"con_recent_contact_date", Kind::Date},
    {"con_birthday", Kind::Date},
    {"con_private", Kind::Long},
    {"con_tag", Kind::Text},
};

// Null dates and numbers stay Null for this table, since its entry in kRecordTables sets the flag
// that nullRule reads; Null texts still become ''.
constexpr Column kTasks[] = {
    {"tas_subject", Kind::Text},
    {"tas_date", Kind::Date},
    {"tas_time", Kind::Date},
    {"tas_type", Kind::Text},
    {"tas_important", Kind::Text},
    {"tas_tag", Kind::Text},
    {"tas_outlay", Kind::Currency},
    {"tas_private", Kind::Integer},
    {"tas_remind", Kind::Integer},
    {"tas_closed", Kind::Integer},
    {"tas_again", Kind::Integer},
    {"tas_cycle", Kind::Integer},
    {"tas_closedate", Kind::Date},
    {"tas_create_date", Kind::Date},
    {"tas_recent_contact_date", Kind::Date},
    {"tas_description", Kind::LongText},
    {"tas_last_remind_date", Kind::Date},
};

// Position sets the SQL parameter: `doc_name` is bound to ?5 and `doc_recentedit_date`, the
// seventh, to ?11.
constexpr Column kDocuments[] = {
    {"doc_name", Kind::Text},
    {"doc_path", Kind::Text},
    {"doc_description", Kind::LongText},
    {"doc_create_date", Kind::Date},
    {"doc_type", Kind::Text},
    {"doc_tag", Kind::Text},
    {"doc_recentedit_date", Kind::Date},
};

// The title column must be one of the table's own columns, as its index is looked up in the SELECT
// list to name a faulty record. For accounts, an update turns a contact date of 2024-03-05
// 14:30:00 into 2024-03-05 00:00:00, while a new row keeps the time.
const RecordTable kRecordTables[] = {
    {"opportunities", "opp", 2, kOpportunities, "opp_subject"},
    {"accounts", "acc", 3, kAccounts, "acc_name", false, "acc_recent_contact_date"},
    {"contacts", "con", 4, kContacts, "con_lastname"},
    {"tasks", "tas", 5, kTasks, "tas_subject", true},
    {"documents", "doc", 6, kDocuments, "doc_name"},
};

// The member file names a link's ids after the record tables' id columns (contacts_contacts
// aside); the team database numbers them.
constexpr LinkTable kLinkTables[] = {
    {"accounts_contacts", "acc_id", "con_id", "acc_id1", "con_id1", nullptr, 7},
    {"accounts_documents", "acc_id", "doc_id", "acc_id1", "doc_id1", nullptr, 8},
    {"accounts_tasks", "acc_id", "tas_id", "acc_id1", "tas_id1", nullptr, 9},
    {"contacts_contacts", "con_id1", "con_id2", "con_id1", "con_id2", "con_relation", 10},
    {"contacts_documents", "con_id", "doc_id", "con_id1", "doc_id1", nullptr, 11},
    {"contacts_tasks", "con_id", "tas_id", "con_id1", "tas_id1", nullptr, 12},
    {"opportunities_documents", "opp_id", "doc_id", "opp_id1", "doc_id1", nullptr, 13},
    {"opportunities_tasks", "opp_id", "tas_id", "opp_id1", "tas_id1", nullptr, 14},
    {"tasks_documents", "tas_id", "doc_id", "tas_id1", "doc_id1", nullptr, 15},
    {"opportunities_accounts", "opp_id", "acc_id", "opp_id1", "acc_id1", "acc_part_in_opp", 16},
    {"opportunities_contacts", "opp_id", "con_id", "opp_id1", "con_id1", "con_part_in_opp", 0},
};

} // namespace

// Prefix "opp" gives "opp_id", the same name in the member file and the team table.
QString RecordTable::idColumn() const {
    return QLatin1String(prefix) + QLatin1String("_id");
}
// Exists on the team side of the merge only; together with the id column it forms the conflict
// key, so two members may use the same record id.
QString RecordTable::emailColumn() const {
    return QLatin1String(prefix) + QLatin1String("_e_email");
}
QString RecordTable::nameColumn() const {
    return QLatin1String(prefix) + QLatin1String("_e_name");
}

// Depends on the kind and the table's flag, never on the column's name.
NullRule RecordTable::nullRule(const Column& c) const {
    switch (c.kind) {
    case Kind::Text:
    case Kind::LongText:
        return NullRule::Empty;
    case Kind::Date:
        return nullStaysForNonText ? NullRule::Keep : NullRule::Today;
    case Kind::Currency:
    case Kind::Long:
    case Kind::Integer:
        break;
    }
    // Reached by the three numeric kinds, which leave the switch through the break.
    return nullStaysForNonText ? NullRule::Keep : NullRule::Zero;
}

std::span<const RecordTable> recordTables() {
    return kRecordTables;
}

// Entries with a role column have it updated when the link is found again; the others leave the
// existing row untouched. Step 0 means no progress call.
std::span<const LinkTable> linkTables() {
    return kLinkTables;
}

// The settings table leads, giving 17 names with the five record and eleven link tables.
// `employees` is absent because its row is built from the settings.
QStringList fileTables() {
    QStringList names{QLatin1String(kSettingTable)};
    for (const RecordTable& t : kRecordTables)
        names << QLatin1String(t.name);
    for (const LinkTable& t : kLinkTables)
        names << QLatin1String(t.name);
    return names;
}

} // namespace members
