/*
 * Loads one account row into public fields and runs the account statistics. InitAccount() is the
 * entry for forms: it empties the object for id 0, otherwise sets ID and chooses between a plain
 * load and one that also reads the link to the current opportunity. ID is thus both the key for a
 * load and a field that the load fills. The counting methods do not use the loaded fields; they
 * pass a column or count type to the base class's helpers.
 */
#include "records/account.h"

#include "core/global.h"
#include "core/guarded.h"
#include "records/dbread.h"
#include "records/taskhistory.h"

namespace records {

Account::Account()
    : CountingRecord(Kind::Account)
    , CreateDate(zeroDate())
    , RCDate(zeroDate()) {}

bool Account::GetById(const QString& pE_Email) {
    return lookup(ID, pE_Email);
}

bool Account::GetByIdEx(qint32 OppID, const QString& pE_Email) {
    if (ID == 0)
        return false;
    // The id is copied because clear() and LoadFromRs() both assign ID, while the link query below
    // needs the account that was asked for.
    const qint32 id = ID;
    if (!GetById(pE_Email) || !Found())
        return true; // reported by GetById, or no such account: nothing to link
    const auto reported = [&](const ComError& e) { report(e, QStringLiteral("GetByIdEx")); };
    return GuardedWith(reported, [&] {
        // The two ids are integers and are put into the text; the email is bound to the
        // placeholder, so quotes in it cannot alter the statement.
        const auto rs =
            readRows(QStringLiteral("SELECT acc_part_in_opp FROM opportunities_accounts "
                                    "WHERE acc_id1=%1 AND opp_id1=%2 AND e_email = ?")
                         .arg(id)
                         .arg(OppID),
                     {pE_Email});
        // An account without a link to this opportunity gets an empty part, which also replaces
        // one left from an earlier read.
        PartInOpp = rs->eof() ? QString() : rs->field(0).str();
    });
}

bool Account::InitAccount(qint32 id, const QString& pE_Email, bool bRelOpp) {
    if (id == 0) {
        empty();
        return true;
    }
    ID = id;
    // The link is read only when the caller asks for it and the open form is the opportunities'
    // related one; with no form open the plain load is used.
    if (bRelOpp && oForm && oForm->Name() == kindInfo(Kind::Opportunity).relatedFormName())
        return GetByIdEx(g_CurOppID, pE_Email);
    return GetById(pE_Email);
}

void Account::clear() {
    ID = 0;
    AccName.clear();
    Description.clear();
    // A cleared account is dated today and now, unlike a newly constructed one, whose dates are
    // zeroDate().
    CreateDate = today();
    RCDate = now();
    Important.clear();
    AccType.clear();
    Industry.clear();
    Relation.clear();
    Address.clear();
    Postcode.clear();
    Province.clear();
    Telephone.clear();
    Fax.clear();
    Website.clear();
    iPrivate = 0;
    Tag.clear();
    PartInOpp.clear();
    MyCheck = false;
    MyComments.clear();
}

// PartInOpp is left alone here, because it belongs to the link with an opportunity and not to the
// account's row.
void Account::LoadFromRs(const Recordset& rs) {
    ID = idOf(rs);
    AccName = textOf(rs, "acc_name");
    Description = textOf(rs, "acc_description");
    CreateDate = dateOf(rs, "acc_create_date");
    RCDate = dateOf(rs, "acc_recent_contact_date");
    Important = textOf(rs, "acc_important");
    AccType = textOf(rs, "acc_type");
    Industry = textOf(rs, "acc_industry");
    Relation = textOf(rs, "acc_relation");
    Address = textOf(rs, "acc_address");
    Postcode = textOf(rs, "acc_postcode");
    Province = textOf(rs, "acc_province");
    Telephone = textOf(rs, "acc_telephone");
    Fax = textOf(rs, "acc_fax");
    Website = textOf(rs, "acc_website");
    iPrivate = intOf(rs, "acc_private");
    Tag = textOf(rs, "acc_tag");
    MyCheck = boolOf(rs, "acc_my_check");
    MyComments = textOf(rs, "acc_my_comments");
}

// For "GetByIdEx" this gives "Account Object err_GetByIdEx".
QString Account::errorTag(const QString& method) const {
    return QStringLiteral("Account Object err_") + method;
}

bool Account::CalcByOpportunity(int scope, const QString& email) {
    return runCount(QStringLiteral("CalcByOpportunity"), [&](StatResult& r) {
        stats::countByOpportunity(r, Kind::Account, g_OppCaption, scope, email);
    });
}

bool Account::CalcByImportant(int scope, const QString& email) {
    // The first string repeats the method's name for the helper and the second names the column to
    // count by; a renamed method needs its string changed by hand.
    return runValueCount("CalcByImportant", "acc_important", scope, email);
}

bool Account::CalcByAccType(int scope, const QString& email) {
    return runValueCount("CalcByAccType", "acc_type", scope, email);
}

bool Account::CalcByRelation(int scope, const QString& email) {
    return runValueCount("CalcByRelation", "acc_relation", scope, email);
}

bool Account::CalcByIndustry(int scope, const QString& email) {
    return runValueCount("CalcByIndustry", "acc_industry", scope, email);
}

bool Account::CalcByProvince(int scope, const QString& email) {
    return runValueCount("CalcByProvince", "acc_province", scope, email);
}

bool Account::CalcByTag(int scope, const QString& email) {
    return runTagCount("CalcByTag", "acc_tag", scope, email);
}

// Differs from CalcByResFollow only in the count type: this one passes Added, the other
// FollowedUp, and `cycle` goes on unchanged in both.
bool Account::CalcByResAdd(int cycle, int scope, const QString& email) {
    return runTimeCount(QStringLiteral("CalcByResAdd"), stats::TimeCount::Added, cycle, scope,
                        email);
}

bool Account::CalcByResFollow(int cycle, int scope, const QString& email) {
    return runTimeCount(QStringLiteral("CalcByResFollow"), stats::TimeCount::FollowedUp, cycle,
                        scope, email);
}

} // namespace records
