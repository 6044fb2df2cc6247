#include "records/opportunity.h"

#include "records/boxes/opportunitybox.h"
#include "records/taskhistory.h"

namespace records {

Opportunity::Opportunity()
    : RecordBase(Kind::Opportunity)
    , CreateDate(zeroDate())
    , DieDate(zeroDate())
    , RCDate(zeroDate()) {}

bool Opportunity::GetById(qint32 id, const QString& email) {
    return lookup(id, email);
}

void Opportunity::InitOpportunity(qint32 id, const QString& email) {
    if (id == 0)
        empty();
    else
        GetById(id, email);
}

void Opportunity::ShowOpportunity(qint32 id, const QString& email) {
    OpportunityBox& box = need(form().opportunityBox());
    InitOpportunity(id, email);
    box.fill(*this);
    ShowTaskHistory(email);
}

void Opportunity::ShowTaskHistory(const QString& email) {
    need(form().opportunityBox()).setHistory(TaskHistoryText(Kind::Opportunity, ID, email));
}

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
    RCDate = now();
    iPrivate = 0;
    Tag.clear();
    Industry.clear();
    Province.clear();
    MyCheck = false;
    MyComments.clear();
}

void Opportunity::LoadFromRs(const Recordset& rs) {
    ID = intStrict(rs, "opp_id");
    Subject = textOf(rs, "opp_subject");
    Description = textOf(rs, "opp_description");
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

} // namespace records
