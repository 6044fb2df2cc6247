#pragma once

#include "core/pageform.h"
#include "tools/mail/recipients.h"

#include <vector>

class LinkLabel;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Page 43, group mail: the contacts of the page's condition as a ticked recipient list, a live
// search that adds more contacts, and one message per ticked recipient handed to the desktop's
// mail program, each opening with the recipient's nickname. The page covers the left pane and
// the main area.
class form_email : public PageWidget<MailViewForm> {
public:
    explicit form_email(QWidget* parent);

    // The page has no configurable captions.
    void InitInterface() {}
    // The dispatcher's entry: lists the recipients of the condition.
    void View(int pPageNo, const QString& pStrCondition, int pRecordID, const QDateTime& pDate,
              int pRelatedPage) override;
    // Rebuilds the recipient list for a condition (empty or beginning " WHERE"): every row
    // ticked, rows picked by the search dropped.
    void SetQuery(const QString& pStrCondition);
    // Marks the contact with that team id as having had the recommendation mail.
    void Modify_Contact_Sendmail(qint64 Contact_ID);

    // User actions, also callable from tests.
    void SelectClicked(int index); // 0 tick all, 1 untick all, 2 invert
    void ColumnClicked(int column);
    void AddAttachment();
    void DeleteAttachment();
    void OpenAttachment();
    void EditSignature();
    void SaveSignature();
    void HelpClicked();
    void SendClicked();
    void SearchChanged();
    // A key in the search box; true when it was swallowed.
    bool SearchKey(int key, const QString& text);
    void Pick();

    // The recipient rows in the list's order, with their ticks.
    std::vector<mail::Recipient> Recipients() const;

    static inline const QString kSearchPrompt = QStringLiteral("输入关键字, 添加更多联系人");

    // Controls.
    QLabel* Lbl_background = nullptr;
    QLabel* lbl_email = nullptr;
    QLabel* lbl_prompt = nullptr;
    LinkLabel* lbl_help = nullptr;
    QCheckBox* Chk_Recommend = nullptr;
    QLabel* Lbl_select_label = nullptr;
    LinkLabel* lbl_select[3] = {};
    QLineEdit* txt_search = nullptr;
    QTreeWidget* lv_listall = nullptr;
    QTreeWidget* lv_search = nullptr;
    QLabel* lbl_subject = nullptr;
    QLineEdit* txt_subject = nullptr;
    QPlainTextEdit* rtxt_content = nullptr;
    LinkLabel* lbl_attachment = nullptr;
    QLineEdit* txt_attachment = nullptr;
    LinkLabel* lbl_delete_attachment = nullptr;
    LinkLabel* lbl_sign = nullptr;
    QPushButton* cmd_send = nullptr;
    QPushButton* cmd_output = nullptr;
    QGroupBox* Fra_Sign = nullptr;
    QPlainTextEdit* txt_sign = nullptr;
    LinkLabel* lbl_exit = nullptr;

protected:
    void EveryShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildSearch();
    void appendRecipient(const mail::Recipient& r);
    void keepSorted();
    bool listed(const QString& address) const;

    bool m_sorted = false;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
