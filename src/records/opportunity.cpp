/*
 * Reads one opportunity row into plain properties and offers the counts over opportunities. A load
 * goes from InitOpportunity or GetById to the base lookup, which calls clear and then, if a row
 * matched, LoadFromRs. The counting methods pick the column or the sort of count; they write to
 * the shared m_stats and leave the loaded properties alone.
 */
#include "records/opportunity.h"

#include "records/taskhistory.h"

namespace records {

Opportunity::Opportunity()
    : CountingRecord(Kind::Opportunity)
    , CreateDate(zeroDate())
    , DieDate(zeroDate())
    , RCDate(zeroDate()) {}

bool Opportunity::GetById(qint32 id, const QString& email) {
    // The key is the argument, not the ID member; after a lookup without a row ID is 0.
    return lookup(id, email);
}

bool Opportunity::InitOpportunity(qint32 id, const QString& email) {
    if (id == 0) {
        empty();
        return true;
    }
    return GetById(id, email);
}

// ErrMsg and m_stats are not touched, so collected error texts and the last counts outlive a new
// load.
void Opportunity::clear() {
    ID = 0;
    Subject.clear();
    DieDate = today();
    ESale = {};
    Sale = {};
    Description.clear();
    OppType.clear();
    Phase.clear();
    Probability = 0;
    Important.clear();
    CreateDate = today();
    // The one date here with a time of day; the other two are set to midnight.
    RCDate = now();
    iPrivate = 0;
    Tag.clear();
    Industry.clear();
    Province.clear();
    MyCheck = false;
    MyComments.clear();
}

void Opportunity::LoadFromRs(const Recordset& rs) {
    // Read first because a Null id raises an error: the load then stops with the cleared values
    // still in place.
    ID = idOf(rs);
    Subject = textOf(rs, "opp_subject");
    Description = textOf(rs, "opp_description");
    // A Null date replaces the current day set by clear with an unset date.
    CreateDate = dateOf(rs, "opp_create_date");
    DieDate = dateOf(rs, "opp_die_date");
    RCDate = dateOf(rs, "opp_recent_contact_date");
    ESale = currencyOf(rs, "opp_estimate_sale");
    Sale = currencyOf(rs, "opp_sale");
    Important = textOf(rs, "opp_important");
    Phase = textOf(rs, "opp_phase");
    iPrivate = intOf(rs, "opp_private");
    Probability = intOf(rs, "opp_succeed_probability");
    OppType = textOf(rs, "opp_type");
    Industry = textOf(rs, "opp_industry");
    Province = textOf(rs, "opp_province");
    Tag = textOf(rs, "opp_tag");
    MyCheck = boolOf(rs, "opp_my_check");
    MyComments = textOf(rs, "opp_my_comments");
}

bool Opportunity::CalcByImportant(int scope, const QString& email) {
    return runValueCount("CalcByImportant", "opp_important", scope, email);
}

bool Opportunity::CalcByOppType(int scope, const QString& email) {
    return runValueCount("CalcByOppType", "opp_type", scope, email);
}

bool Opportunity::CalcByOppTag(int scope, const QString& email) {
    return runTagCount("CalcByOppTag", "opp_tag", scope, email);
}

bool Opportunity::CalcByPhase(int scope, const QString& email) {
    return runValueCount("CalcByPhase", "opp_phase", scope, email);
}

bool Opportunity::CalcByProbability(int scope, const QString& email) {
    // countByProbability takes neither kind nor column, so this calls runCount directly; errors
    // are still reported as for the value counts.
    return runCount(QStringLiteral("CalcByProbability"),
                    [&](StatResult& r) { stats::countByProbability(r, scope, email); });
}

bool Opportunity::CalcByIndustry(int scope, const QString& email) {
    return runValueCount("CalcByIndustry", "opp_industry", scope, email);
}

bool Opportunity::CalcByProvince(int scope, const QString& email) {
    return runValueCount("CalcByProvince", "opp_province", scope, email);
}

bool Opportunity::CalcByResAdd(int cycle, int scope, const QString& email) {
    return runTimeCount(QStringLiteral("CalcByResAdd"), stats::TimeCount::Added, cycle, scope,
                        email);
}

bool Opportunity::CalcByResFollow(int cycle, int scope, const QString& email) {
    return runTimeCount(QStringLiteral("CalcByResFollow"), stats::TimeCount::FollowedUp, cycle,
                        scope, email);
}

bool Opportunity::CalcByResEnd(int cycle, int scope, const QString& email) {
    // Takes the same path as the two counts above; the TimeCount value selects what is counted.
    return runTimeCount(QStringLiteral("CalcByResEnd"), stats::TimeCount::Ending, cycle, scope,
                        email);
}

} // namespace records
