#include "pages/documents/form_doc_related.h"

#include "core/pagenumbers.h"

related::RelatedFormDef DocumentRelatedDef() {
    // Zoom link, enlarged and restored history box, add link (twips on the tab control); the
    // memo box opens down to the history box's lower edge.
    related::HistoryBoxDef accounts{
        QRect(7125, 3810, 2055, 300),           QRect(2955, 960, 8685, 2610),
        QRect(7080, 1455, 4515, 2115),          QRect(9585, 3810, 2160, 315),
        QStringLiteral("增加此单位的联系记录"), 2520};
    related::HistoryBoxDef contacts{
        QRect(6990, 3750, 2055, 300),         QRect(2940, 960, 8730, 2610),
        QRect(6960, 1470, 4710, 2100),        QRect(9840, 3750, 1800, 315),
        QStringLiteral("增加此人的联系记录"), 2595};
    related::HistoryBoxDef opportunities{
        QRect(7110, 3750, 2055, 300),           QRect(2910, 960, 8715, 2550),
        QRect(7095, 1455, 4515, 2055),          QRect(9525, 3750, 2160, 315),
        QStringLiteral("增加此项目的联系记录"), 2535};
    related::RelatedFormDef def;
    def.owner = Kind::Document;
    def.errorPrefix = QStringLiteral("Document Related ");
    def.relationType = 5;
    def.tabs = {
        {QStringLiteral("doc_acc"),
         Kind::Account,
         QStringLiteral("account"),
         page::AccAll,
         {},
         accounts},
        {QStringLiteral("doc_con"),
         Kind::Contact,
         QStringLiteral("contact"),
         page::ConAll,
         {},
         contacts},
        {QStringLiteral("doc_opp"),
         Kind::Opportunity,
         QStringLiteral("opportunity"),
         page::OppAll,
         {},
         opportunities},
        {QStringLiteral("doc_sch"),
         Kind::Task,
         QStringLiteral("schedule"),
         page::ScheduleDay,
         {},
         {}},
    };
    def.mailPage = page::Mail;
    // The form shows its records' pick-list values as they are; it fills no lists of its own.
    def.pickListsOnFocus = false;
    return def;
}

form_doc_related::form_doc_related(QWidget* parent)
    : RelatedRecordsForm(parent, DocumentRelatedDef()) {}
