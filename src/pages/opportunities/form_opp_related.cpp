#include "pages/opportunities/form_opp_related.h"

#include "core/pagenumbers.h"

related::RelatedFormDef OpportunityRelatedDef() {
    // History boxes without the link that adds a contact record.
    related::HistoryBoxDef contacts{QRect(7035, 3735, 2055, 300), QRect(2940, 945, 8730, 2625),
                                    QRect(6960, 1440, 4710, 2100), QRect(), QString()};
    related::HistoryBoxDef accounts{QRect(7080, 3735, 2055, 300), QRect(2910, 960, 8715, 2505),
                                    QRect(7095, 1395, 4530, 2055), QRect(), QString()};
    accounts.memoOpenHeight = 2535;
    related::RelatedFormDef def;
    def.owner = Kind::Opportunity;
    def.errorPrefix = QStringLiteral("Opportunity Related ");
    def.relationType = 1;
    // The contacts' and accounts' rows carry their part in the opportunity, shown in the row
    // where the other forms show the address of the account.
    def.tabs = {
        {QStringLiteral("opp_sch"),
         Kind::Task,
         QStringLiteral("schedule"),
         page::ScheduleDay,
         {},
         {}},
        {QStringLiteral("opp_con"), Kind::Contact, QStringLiteral("contact"), page::ConAll,
         QStringLiteral("状态/角色："), contacts},
        {QStringLiteral("opp_acc"), Kind::Account, QStringLiteral("account"), page::AccAll,
         QStringLiteral("状态/角色："), accounts},
        {QStringLiteral("opp_doc"),
         Kind::Document,
         QStringLiteral("document"),
         page::DocAll,
         {},
         {}},
    };
    def.mailPage = page::Mail;
    def.documentHint = true;
    return def;
}

form_opp_related::form_opp_related(QWidget* parent)
    : RelatedRecordsForm(parent, OpportunityRelatedDef()) {}
