#include "pages/contacts/form_con_all.h"

#include "core/dispatcher.h"
#include "core/global.h"
#include "core/pagehistory.h"
#include "core/pagehooks.h"
#include "core/pageregistry.h"
#include "pages/common/listoperations.h"
#include "pages/contacts/conkind.h"
#include "platform/db/dialect.h"
#include "platform/db/recordset.h"

#include <QComboBox>
#include <QEvent>

form_con_all::form_con_all(QWidget* parent)
    : ListForm(parent, ContactListKind()) {}

void form_con_all::onCurrentRecord(const Recordset* row) {
    if (!row) {
        g_CurConAccID = 0;
        return;
    }
    // A contact without an account has a Null acc_id in the saved query.
    const Variant account = row->field(QStringLiteral("acc_id"));
    g_CurConAccID = account.isNull() ? 0 : account.toInt();
}

QStringList form_con_all::operationItems() const {
    return listpages::BaseOperationItems(kind())
           << QStringLiteral("-----") << QStringLiteral("邮件群发") << QStringLiteral("打印标签");
}

void form_con_all::runOperation(int itemData, Recordset& marked) {
    switch (itemData) {
    case GroupMail:
        // The mail page lists the marked contacts; back returns to this list. Until the mail page
        // is built the list stays as it is (the dispatcher would already count it as shown).
        if (PageAvailable(kMailPage)) {
            G_VIEW(view_mode::CopyCurrent, kMailPage,
                   QStringLiteral(" WHERE ") + sql::isTrue(QStringLiteral("con_check")), 0,
                   TodayDate(), 0, g_SelectScope, g_SelectEmail);
        }
        break;
    case PrintLabels:
        // The label dialog reads and prints the marked contacts itself.
        if (const auto& labels = LabelPrintDialog())
            labels(window());
        break;
    default:
        ListForm::runOperation(itemData, marked);
        break;
    }
}

bool form_con_all::eventFilter(QObject* watched, QEvent* event) {
    // Whatever happened to the chosen item, the combo offers its prompt again once left.
    if (watched == Cbo_Operation && event->type() == QEvent::FocusOut)
        Cbo_Operation->setCurrentIndex(-1);
    return ListForm::eventFilter(watched, event);
}
