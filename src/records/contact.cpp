/*
 * Loads a contact together with a few fields of its account, and runs the contact statistics.
 * InitContact() is the entry for forms: the name of the open form decides whether a link to the
 * current opportunity or contact is read as well, or whether an empty contact receives the current
 * account. The row itself does not set ID, so GetById() puts it back after a successful lookup.
 * Counts by account properties name a different source from the counts by the contact's own
 * columns.
 */
#include "records/contact.h"

#include "core/global.h"
#include "core/guarded.h"
#include "records/dbread.h"
#include "records/taskhistory.h"

namespace records {

namespace {
// Passed as the source for counts on acc_ columns, which belong to the account and not to the
// contact's own fields.
const QString kWithAccount = QStringLiteral("que_contacts_accounts");
}

Contact::Contact()
    : CountingRecord(Kind::Contact)
    , CreateDate(zeroDate())
    , RCDate(zeroDate())
    , Birthday(zeroDate()) {}

bool Contact::GetById(const QString& email) {
    const qint32 id = ID;
    const bool ok = lookup(id, email);
    // LoadFromRs() does not assign ID, so the id asked for is restored here, and only when a row
    // was found. Account has no such step because its LoadFromRs() reads the id.
    if (Found())
        ID = id;
    return ok;
}

bool Contact::GetByIdEx(qint32 otherId, int linkKind, const QString& email) {
    if (ID == 0)
        return false;
    const qint32 id = ID;
    if (!GetById(email))
        return false;
    // Link kind 1 reads the contact's part in an opportunity and 3 its relation to another
    // contact. With another kind, or when no contact was found, the plain load is the whole
    // result.
    if (!Found() || (linkKind != 1 && linkKind != 3))
        return true;
    const auto reported = [&](const ComError& e) { report(e, QStringLiteral("GetByIdEx")); };
    return GuardedWith(reported, [&] {
        const QString sql =
            linkKind == 1
                ? QStringLiteral("SELECT con_part_in_opp FROM opportunities_contacts WHERE "
                                 "con_id1=%1 AND opp_id1=%2 AND e_email = ?")
                : QStringLiteral("SELECT con_relation FROM contacts_contacts WHERE "
                                 "((con_id1=%1 AND con_id2=%2) OR (con_id1=%2 AND con_id2=%1)) "
                                 "AND e_email = ?");
        // Each arg() call replaces all places of the lowest number left. For ids 7 and 12 the
        // contact query asks for (7, 12) or (12, 7), so a pair is found whichever way round it was
        // stored.
        const auto rs = readRows(sql.arg(id).arg(otherId), {email});
        // Both kinds deliver into PartInOpp: after kind 3 it holds the relation between the two
        // contacts, not a part in an opportunity. Without a link row it is emptied.
        PartInOpp = rs->eof() ? QString() : rs->field(0).str();
    });
}

bool Contact::InitContact(qint32 id, const QString& email, bool bRelOpp) {
    // With no form open the name is empty.
    const QString formName = oForm ? oForm->Name() : QString();
    if (id == 0) {
        empty();
        // On the accounts' related form the emptied contact gets the current account. This has to
        // come after empty(), since clear() resets m_account, and the ID must be set before
        // GetById(), which looks up by it.
        if (formName == kindInfo(Kind::Account).relatedFormName()) {
            m_account.ID = g_CurAccID;
            return m_account.GetById(email);
        }
        return true;
    }
    ID = id;
    // The linked loads use the email kept with the current opportunity or contact instead of the
    // `email` argument, for the contact's row as well as for the link.
    if (bRelOpp && formName == kindInfo(Kind::Opportunity).relatedFormName())
        return GetByIdEx(g_CurOppID, 1, g_CurOppEmail);
    if (bRelOpp && formName == kindInfo(Kind::Contact).relatedFormName())
        return GetByIdEx(g_CurConID, 3, g_CurConEmail);
    return GetById(email);
}

void Contact::clear() {
    ID = 0;
    // The list holds pointers, so each clear() empties the member itself. A text field added to
    // the class must be added here too, or it would keep the previous contact's value.
    for (QString* t :
         {&FirstName,     &LastName,       &NickName,   &Title,  &Description, &DepartmentTitle,
          &Telephone,     &Telephone2,     &Telephone3, &Mobile, &Mobile2,     &Mobile3,
          &Fax,           &Fax2,           &Fax3,       &EMail,  &EMail2,      &EMail3,
          &FamilyAddress, &FamilyPostcode, &IM,         &IM2,    &IM3,         &Website,
          &Province,      &Important,      &Relation,   &Tag,    &PartInOpp,   &MyComments})
        t->clear();
    CreateDate = today();
    RCDate = now();
    Birthday = today();
    iPrivate = 0;
    MyCheck = false;
    // Id 0 makes InitAccount() empty the account and return before it looks at the form or the
    // email, so the blank email is never used in a query.
    m_account.InitAccount(0, QString(), false);
}

// The acc_ columns are read from the same row, so a query that feeds this method has to deliver
// them beside the con_ columns.
void Contact::LoadFromRs(const Recordset& rs) {
    FirstName = textOf(rs, "con_firstname");
    LastName = textOf(rs, "con_lastname");
    NickName = textOf(rs, "con_nickname");
    Title = textOf(rs, "con_title");
    Description = textOf(rs, "con_description");
    DepartmentTitle = textOf(rs, "con_department_title");
    Telephone = textOf(rs, "con_telephone");
    Telephone2 = textOf(rs, "con_telephone2");
    Telephone3 = textOf(rs, "con_telephone3");
    Mobile = textOf(rs, "con_mobile");
    Mobile2 = textOf(rs, "con_mobile2");
    Mobile3 = textOf(rs, "con_mobile3");
    Fax = textOf(rs, "con_fax");
    Fax2 = textOf(rs, "con_fax2");
    Fax3 = textOf(rs, "con_fax3");
    EMail = textOf(rs, "con_email");
    EMail2 = textOf(rs, "con_email2");
    EMail3 = textOf(rs, "con_email3");
    FamilyAddress = textOf(rs, "con_address_family");
    FamilyPostcode = textOf(rs, "con_postcode_family");
    IM = textOf(rs, "con_im");
    IM2 = textOf(rs, "con_im2");
    IM3 = textOf(rs, "con_im3");
    Website = textOf(rs, "con_website");
    Province = textOf(rs, "con_province");
    Important = textOf(rs, "con_important");
    Relation = textOf(rs, "con_relation");
    CreateDate = dateOf(rs, "con_create_date");
    RCDate = dateOf(rs, "con_recent_contact_date");
    Birthday = dateOf(rs, "con_birthday");
    iPrivate = intOf(rs, "con_private");
    Tag = textOf(rs, "con_tag");
    MyCheck = boolOf(rs, "con_my_check");
    MyComments = textOf(rs, "con_my_comments");
    // Only these five account fields are filled. Anything else in m_account, such as its industry,
    // is not this contact's data until the account itself is loaded by its ID.
    m_account.ID = intOf(rs, "acc_id");
    m_account.AccName = textOf(rs, "acc_name");
    m_account.Website = textOf(rs, "acc_website");
    m_account.Address = textOf(rs, "acc_address");
    m_account.Postcode = textOf(rs, "acc_postcode");
}

QString Contact::errorTag(const QString& method) const {
    // Only the tag count has its own wording; the other methods' tags come from RecordBase.
    if (method == QLatin1String("CalcByTag"))
        return QStringLiteral("Contact err_CalcByTag");
    return RecordBase::errorTag(method);
}

bool Contact::CalcByOpportunity(int scope, const QString& email) {
    return runCount(QStringLiteral("CalcByOpportunity"), [&](StatResult& r) {
        stats::countByOpportunity(r, Kind::Contact, g_OppCaption, scope, email);
    });
}

bool Contact::CalcByImportant(int scope, const QString& email) {
    return runValueCount("CalcByImportant", "con_important", scope, email);
}

bool Contact::CalcByAccType(int scope, const QString& email) {
    // The type is a property of the contact's account, so the count runs over kWithAccount;
    // contacts are grouped by what their account is.
    return runValueCount("CalcByAccType", "acc_type", scope, email, kWithAccount);
}

bool Contact::CalcByRelation(int scope, const QString& email) {
    return runValueCount("CalcByRelation", "con_relation", scope, email);
}

bool Contact::CalcByIndustry(int scope, const QString& email) {
    return runValueCount("CalcByIndustry", "acc_industry", scope, email, kWithAccount);
}

bool Contact::CalcByProvince(int scope, const QString& email) {
    // The province is the contact's own column, unlike type and industry, so no other source is
    // named.
    return runValueCount("CalcByProvince", "con_province", scope, email);
}

bool Contact::CalcByTag(int scope, const QString& email) {
    return runTagCount("CalcByTag", "con_tag", scope, email);
}

bool Contact::CalcByResAdd(int cycle, int scope, const QString& email) {
    // Added and FollowedUp choose what is counted over time, as in Account; the grouping by
    // `cycle` is left to runTimeCount().
    return runTimeCount(QStringLiteral("CalcByResAdd"), stats::TimeCount::Added, cycle, scope,
                        email);
}

bool Contact::CalcByResFollow(int cycle, int scope, const QString& email) {
    return runTimeCount(QStringLiteral("CalcByResFollow"), stats::TimeCount::FollowedUp, cycle,
                        scope, email);
}

} // namespace records
