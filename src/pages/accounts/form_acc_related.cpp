/*
 * Describes the records linked to an account and passes that description to the shared
 * related-records form. AccountRelatedDef sets up four tabs, each with its record kind and list
 * page, and the constructor hands the result to RelatedRecordsForm.
 */
#include "pages/accounts/form_acc_related.h"

#include "core/pagenumbers.h"

related::RelatedFormDef AccountRelatedDef() {
    // The rectangles and the caption are matched by position, in the same order as for
    // opportunities below.
    related::HistoryBoxDef contacts{QRect(6975, 3645, 690, 300), QRect(3045, 960, 8610, 2610),
                                    QRect(6960, 1470, 4695, 2100), QRect(9690, 3645, 1980, 315),
                                    QStringLiteral("增加此人新的联系记录")};
    related::HistoryBoxDef opportunities{
        QRect(7110, 3675, 1020, 300), QRect(3030, 930, 8580, 2625), QRect(7095, 1425, 4530, 2130),
        QRect(9405, 3660, 2265, 315), QStringLiteral("增加此项目新的联系记录")};
    related::RelatedFormDef def;
    def.owner = Kind::Account;
    def.errorPrefix = QStringLiteral("Account Related ");
    def.relationType = 2;
    // Only the contact and opportunity tabs carry a history box; schedule items and documents
    // leave that last member empty.
    def.tabs = {
        {QStringLiteral("acc_sch"),
         Kind::Task,
         QStringLiteral("schedule"),
         page::ScheduleDay,
         {},
         {}},
        {QStringLiteral("acc_con"),
         Kind::Contact,
         QStringLiteral("contact"),
         page::ConAll,
         {},
         contacts},
        {QStringLiteral("acc_opp"),
         Kind::Opportunity,
         QStringLiteral("opportunity"),
         page::OppAll,
         {},
         opportunities},
        {QStringLiteral("acc_doc"),
         Kind::Document,
         QStringLiteral("document"),
         page::DocAll,
         {},
         {}},
    };
    def.mailPage = page::Mail;
    return def;
}

form_acc_related::form_acc_related(QWidget* parent)
    : RelatedRecordsForm(parent, AccountRelatedDef()) {}
