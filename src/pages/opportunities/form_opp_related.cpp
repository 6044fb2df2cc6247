#include "pages/opportunities/form_opp_related.h"

#include "core/pagenumbers.h"
#include "pages/common/boxes/accountbox.h"
#include "pages/common/boxes/contactbox.h"

#include <QLabel>
#include <QLineEdit>

related::RelatedFormDef OpportunityRelatedDef() {
    // History boxes without the link that adds a contact record.
    related::HistoryBoxDef contacts{QRect(7035, 3735, 2055, 300), QRect(2940, 945, 8730, 2625),
                                    QRect(6960, 1440, 4710, 2100), QRect(), QString()};
    related::HistoryBoxDef accounts{QRect(7080, 3735, 2055, 300), QRect(2910, 960, 8715, 2505),
                                    QRect(7095, 1395, 4530, 2055), QRect(), QString()};
    accounts.memoOpenHeight = 2535;
    related::RelatedFormDef def;
    def.form = FormId::form_opp_related;
    def.owner = Kind::Opportunity;
    def.errorPrefix = QStringLiteral("Opportunity Related ");
    def.relationType = 1;
    // The contacts' and accounts' rows carry their part in the opportunity.
    def.tabs = {
        {QStringLiteral("opp_sch"),
         Kind::Task,
         QStringLiteral("schedule"),
         page::ScheduleDay,
         false,
         {}},
        {QStringLiteral("opp_con"), Kind::Contact, QStringLiteral("contact"), page::ConAll, true,
         contacts},
        {QStringLiteral("opp_acc"), Kind::Account, QStringLiteral("account"), page::AccAll, true,
         accounts},
        {QStringLiteral("opp_doc"),
         Kind::Document,
         QStringLiteral("document"),
         page::DocAll,
         false,
         {}},
    };
    def.mailPage = page::Mail;
    def.documentHint = true;
    return def;
}

form_opp_related::form_opp_related(QWidget* parent)
    : RelatedRecordsForm(parent, OpportunityRelatedDef()) {
    // Here a contact or an account shows its part in the opportunity, in the row where the other
    // forms show the address of the account.
    auto swap = [](QWidget* box, QWidget* addressLabel, QWidget* address, QWidget* partLabel,
                   QWidget* part) {
        addressLabel->hide();
        address->hide();
        partLabel->setGeometry(addressLabel->geometry());
        part->setGeometry(address->geometry());
        partLabel->show();
        part->show();
        const QRect used = box->childrenRect();
        box->setFixedSize(used.right() + 1, used.bottom() + 1);
    };
    if (boxes::ContactBox* c = contactBox())
        swap(c, c->lbl_con_accaddr, c->txt_con_accaddr, c->lbl_con_part, c->txt_con_part);
    if (boxes::AccountBox* a = accountBox())
        swap(a, a->lbl_acc_address, a->txt_acc_address, a->lbl_acc_part, a->txt_acc_part);
}
