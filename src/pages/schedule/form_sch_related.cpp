#include "pages/schedule/form_sch_related.h"

#include "core/pagenumbers.h"
#include "pages/common/linklabel.h"
#include "platform/ui/seams.h"

related::RelatedFormDef ScheduleRelatedDef() {
    // Zoom link, enlarged and restored history box, add link (twips on the tab control); the
    // memo box opens to its height in use.
    related::HistoryBoxDef accounts{
        QRect(7095, 3735, 2055, 300),           QRect(2910, 960, 8715, 2520),
        QRect(7095, 1440, 4530, 2040),          QRect(9585, 3735, 2160, 315),
        QStringLiteral("增加此单位的联系记录"), 2520};
    related::HistoryBoxDef contacts{
        QRect(6960, 3735, 2055, 300),         QRect(2940, 960, 8730, 2640),
        QRect(6960, 1455, 4710, 2130),        QRect(9870, 3735, 1800, 315),
        QStringLiteral("增加此人的联系记录"), 2625};
    related::HistoryBoxDef opportunities{
        QRect(7095, 3735, 2055, 300),           QRect(2910, 960, 8715, 2535),
        QRect(7095, 1395, 4530, 2085),          QRect(9525, 3735, 2160, 315),
        QStringLiteral("增加此项目的联系记录"), 2565};
    related::RelatedFormDef def;
    def.owner = Kind::Task;
    def.errorPrefix = QStringLiteral("Schedule Related ");
    def.relationType = 4;
    // Contacts and accounts are shown without a part in the item.
    def.tabs = {
        {QStringLiteral("sch_acc"),
         Kind::Account,
         QStringLiteral("account"),
         page::AccAll,
         {},
         accounts},
        {QStringLiteral("sch_con"),
         Kind::Contact,
         QStringLiteral("contact"),
         page::ConAll,
         {},
         contacts},
        {QStringLiteral("sch_opp"),
         Kind::Opportunity,
         QStringLiteral("opportunity"),
         page::OppAll,
         {},
         opportunities},
        {QStringLiteral("sch_doc"),
         Kind::Document,
         QStringLiteral("document"),
         page::DocAll,
         {},
         {}},
    };
    def.mailPage = page::Mail;
    def.documentHint = true;
    // The combos show what the records hold; the form fills no pick lists.
    def.pickListsOnFocus = false;
    return def;
}

form_sch_related::form_sch_related(QWidget* parent)
    : RelatedRecordsForm(parent, ScheduleRelatedDef()) {
    const int contacts = tabOf(Kind::Contact);
    if (LinkLabel* add = contacts >= 0 ? addLink(contacts) : nullptr)
        connect(add, &LinkLabel::clicked, this, [this] { AddContactRecord(); });
}

void form_sch_related::AddContactRecord() {
    if (shownId(Kind::Contact) == 0)
        ui::message(QStringLiteral("请先增加/保存记录"));
}
