/*
 * Describes the related-records form of a contact as data and hands that description to
 * RelatedRecordsForm, which the constructor relies on for the rest.
 */
#include "pages/contacts/form_con_related.h"

#include "core/pagenumbers.h"

related::RelatedFormDef ContactRelatedDef() {
    // Only the contacts and opportunities tabs receive a history box; the schedule and document
    // tabs pass an empty one.
    related::HistoryBoxDef contacts{QRect(6960, 3735, 2055, 300), QRect(3030, 960, 8625, 2595),
                                    QRect(6960, 1440, 4695, 2115), QRect(9870, 3735, 1980, 315),
                                    QStringLiteral("增加此人的联系记录")};
    related::HistoryBoxDef opportunities{
        QRect(7140, 3720, 2055, 300), QRect(3015, 945, 8610, 2625), QRect(7110, 1410, 4515, 2175),
        QRect(9660, 3735, 2160, 315), QStringLiteral("增加此项目的联系记录")};
    // Set for opportunities alone; the contacts box keeps the default of its type.
    opportunities.memoOpenHeight = 2685;
    related::RelatedFormDef def;
    def.owner = Kind::Contact;
    def.errorPrefix = QStringLiteral("Contact Relatedl ");
    def.relationType = 3;
    // Each entry is matched by position, so unused values are still written as {} to keep the
    // history box in the last place.
    def.tabs = {
        {QStringLiteral("con_sch"),
         Kind::Task,
         QStringLiteral("schedule"),
         page::ScheduleDay,
         {},
         {}},
        // A related contact is shown with its relation to the current contact.
        {QStringLiteral("con_con"), Kind::Contact, QStringLiteral("contact"), page::ConAll,
         QStringLiteral("人脉关系："), contacts},
        {QStringLiteral("con_opp"),
         Kind::Opportunity,
         QStringLiteral("opportunity"),
         page::OppAll,
         {},
         opportunities},
        {QStringLiteral("con_doc"),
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

form_con_related::form_con_related(QWidget* parent)
    : RelatedRecordsForm(parent, ContactRelatedDef()) {}
