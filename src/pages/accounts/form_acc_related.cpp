#include "pages/accounts/form_acc_related.h"

using records::Kind;

related::FormSpec AccountRelatedSpec() {
    related::HistoryBoxSpec contacts{QRect(6975, 3645, 690, 300), QRect(3045, 960, 8610, 2610),
                                     QRect(6960, 1470, 4695, 2100), QRect(9690, 3645, 1980, 315),
                                     QStringLiteral("增加此人新的联系记录")};
    related::HistoryBoxSpec opportunities{
        QRect(7110, 3675, 1020, 300), QRect(3030, 930, 8580, 2625), QRect(7095, 1425, 4530, 2130),
        QRect(9405, 3660, 2265, 315), QStringLiteral("增加此项目新的联系记录")};
    related::FormSpec spec;
    spec.form = FormId::form_acc_related;
    spec.owner = Kind::Account;
    spec.errorPrefix = QStringLiteral("Account Related ");
    spec.relationType = 2;
    spec.tabs = {
        {QStringLiteral("acc_sch"), Kind::Task, QStringLiteral("schedule"), 32, false, {}},
        {QStringLiteral("acc_con"), Kind::Contact, QStringLiteral("contact"), 22, false, contacts},
        {QStringLiteral("acc_opp"), Kind::Opportunity, QStringLiteral("opportunity"), 3, false,
         opportunities},
        {QStringLiteral("acc_doc"), Kind::Document, QStringLiteral("document"), 40, false, {}},
    };
    spec.mailPage = 43;
    return spec;
}

form_acc_related::form_acc_related(QWidget* parent)
    : RelatedRecordsForm(parent, AccountRelatedSpec()) {}
