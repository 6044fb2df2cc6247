#pragma once

#include "pages/common/detailform.h"
#include "records/contact.h"

#include <QStyle>
#include <array>

class LinkLabel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTextEdit;
class TagPicker;

// The contact detail form: one contact with all its fields and the name, postcode, address and
// web site of its own member's account, on the contact detail page (page 21) above the related
// form, and under the contact list while the lower area shows details. The contact shown is the
// current row of the contact list, which the paging links move. Display only: nothing typed into
// its boxes is stored.
//
// Links lead to the contact's account page, to both web sites, to a new mail to each of the
// contact's e-mail addresses and to web and map searches. The second and third e-mail addresses,
// telephone, mobile, fax and instant-messaging numbers sit in five pop-up frames, at most one
// open at a time.
class form_con_detail : public RecordDetailForm {
public:
    explicit form_con_detail(QWidget* parent = nullptr);
    ~form_con_detail() override;

    // Field captions from the contact list-column settings, the title list; the tag list closed.
    void InitInterface() override;
    // Loads the contact of member id `ID` and member e-mail `pE_Email` (0: an empty contact)
    // and shows it; it becomes the current contact's id, name and account.
    // False, leaving the record shown and its object as they were, when it could not be read
    // (that was reported).
    bool ShowContact(qint32 ID, const QString& pE_Email);
    bool ShowRecord(qint32 id, const QString& email) override { return ShowContact(id, email); }

    // The links, public so that tests click them as the user does.
    void OpenAccount();
    void SearchName();
    void SearchAccountAddress();
    void SearchHomeAddress();
    void VisitAccountWeb();
    void VisitPersonalWeb();
    void SendMail(int which); // 1, 2 or 3: txt_email1 ... txt_email3

    // The pop-up frames, in the order e-mail, telephone, mobile, fax, instant messaging.
    enum Popup { Email, Tel, Mobile, Fax, Im };
    // The arrow's click: the frame opens (the others close) or, when open, closes.
    void TogglePopup(Popup popup);
    // Closes the five frames and the tag list.
    void ClosePopups();
    QGroupBox* popup(Popup p) const { return m_frames[p]; }

    // The contact shown; the comment operations keep its comments.
    records::Contact conObj;
    TagPicker* tagPicker() const { return m_tags; }

    QLabel *lbl_name, *lbl_nickname, *lbl_account, *lbl_Title, *lbl_tag, *lbl_address1;
    QLabel *lbl_jobtitle, *lbl_email1, *lbl_zip1, *lbl_account_web, *lbl_tel1, *lbl_mobile1;
    QLabel *lbl_fax1, *lbl_im1, *lbl_personal_web, *lbl_region, *lbl_importance, *lbl_relation;
    QLabel *lbl_date_create, *lbl_recent, *lbl_birthday, *lbl_zip2, *lbl_address2;
    QLabel *lbl_email2, *lbl_email3, *lbl_tel2, *lbl_tel3, *lbl_mobile2, *lbl_mobile3;
    QLabel *lbl_fax2, *lbl_fax3, *lbl_im2, *lbl_im3;
    QLineEdit *txt_name, *txt_nickname, *txt_account, *txt_tag, *txt_address1, *txt_jobtitle;
    QLineEdit *txt_email1, *txt_zip1, *txt_account_web, *txt_tel1, *txt_mobile1, *txt_fax1;
    QLineEdit *txt_im1, *txt_personal_web, *txt_date_create, *txt_date_recent, *txt_zip2;
    QLineEdit *txt_address2, *txt_email2, *txt_email3, *txt_tel2, *txt_tel3, *txt_mobile2;
    QLineEdit *txt_mobile3, *txt_fax2, *txt_fax3, *txt_im2, *txt_im3;
    QComboBox *cbo_title, *cbo_region, *cbo_importance, *cbo_relation;
    QDateEdit* DT_Birthday;
    QCheckBox* chk_private;
    QTextEdit* rtxt_memo;
    LinkLabel* img_tag;
    QListWidget* Lst_tag;
    LinkLabel *Img_Search_Contact, *Img_account_down, *Img_Search_Baddress, *img_account_web_visit;
    LinkLabel *Img_email1_send, *Img_personal_web_vist, *Img_Search_FAddress, *Img_email2_send;
    LinkLabel* img_email3_send;
    std::array<LinkLabel*, 5> arrows{};  // img_email_down, img_tel_down ... img_im_down
    std::array<LinkLabel*, 5> closers{}; // lbl_fra_email_shut ... lbl_fra_im_shut

protected:
    void FirstShow() override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString recordComments() const override { return conObj.MyComments; }
    void setRecordComments(const QString& comments) override { conObj.MyComments = comments; }

private:
    // Makes the labels and boxes of the field table that lie on the form (-1) or in pop-up frame
    // `frame`.
    void addFieldRows(int frame);
    LinkLabel* link(QWidget* parent, const char* name, QStyle::StandardPixmap picture, QPoint at,
                    bool questionPointer);
    void buildPopups();

    std::array<QGroupBox*, 5> m_frames{};
    TagPicker* m_tags = nullptr;
};
