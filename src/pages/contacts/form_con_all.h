#pragma once

#include "core/pagenumbers.h"
#include "pages/common/listform.h"

// The contact list form (pages 22-28, 30 and 60-65, and hidden on the detail page 21). Beside
// the account list it keeps the current contact's account and offers group mail and address
// labels for the marked contacts.
class form_con_all : public listpages::ListForm {
public:
    explicit form_con_all(QWidget* parent);

    // Items beyond the framework's, by item data.
    enum { GroupMail = 6, PrintLabels = 7 };
    static constexpr int kMailPage = page::Mail;

protected:
    void onCurrentRecord(const Recordset* row) override;
    QStringList operationItems() const override;
    void runOperation(int itemData, Recordset& marked) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
