#include "pages/contacts/form_con_detail.h"

#include "core/dialogparts.h"
#include "core/global.h"
#include "core/picklists.h"
#include "pages/common/linklabel.h"
#include "pages/common/tagpicker.h"
#include "platform/db/variant.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyle>
#include <QTextEdit>

namespace {

DetailFormDef contactDetailDef() {
    DetailFormDef s{FormId::form_con_detail,
                    FormId::form_con_all,
                    Kind::Contact,
                    QStringLiteral("Contact Detail "),
                    12600,
                    4410,
                    {"lbl_first", "lbl_previous", "lbl_next", "lbl_last"},
                    {9450, 10170, 10890, 11610},
                    4080,
                    QRect(6765, 4080, 1935, 255),
                    "img_contact",
                    QStringLiteral("contact"),
                    QRect(240, 3990, 300, 300),
                    QRect(660, 4065, 1830, 255)};
    return s;
}

// A pop-up frame: its second and third number and the arrow that opens it beside the first
// number.
struct PopupDef {
    const char* frame;
    const char* caption;
    const char* arrow;
    QPoint arrowAt; // twips
    const char* closer;
    std::array<const char*, 3> second; // label, column, box
    std::array<const char*, 3> third;
    int secondBoxLeft = 1440;
    int thirdBoxTop = 720;
    int thirdBoxWidth = 2535;
};

const std::array<PopupDef, 5> kPopups{{
    {"Fra_email",
     "更多 　",
     "img_email_down",
     {4035, 855},
     "lbl_fra_email_shut",
     {"lbl_email2", "con_email2", "txt_email2"},
     {"lbl_email3", "con_email3", "txt_email3"},
     1440,
     705,
     2520},
    {"fra_tel",
     "更多　",
     "img_tel_down",
     {855, 1215},
     "lbl_fra_tel_shut",
     {"lbl_tel2", "con_telephone2", "txt_tel2"},
     {"lbl_tel3", "con_telephone3", "txt_tel3"}},
    {"fra_mobile",
     "更多　",
     "Img_mobile_down",
     {4035, 1215},
     "lbl_fra_mobile_shut",
     {"lbl_mobile2", "con_mobile2", "txt_mobile2"},
     {"lbl_mobile3", "con_mobile3", "txt_mobile3"},
     1470},
    {"fra_fax",
     "更多",
     "img_fax_down",
     {855, 1605},
     "lbl_fra_fax_shut",
     {"lbl_fax2", "con_fax2", "txt_fax2"},
     {"lbl_fax3", "con_fax3", "txt_fax3"}},
    {"fra_im",
     "更多",
     "img_im_down",
     {4035, 1605},
     "lbl_fra_im_shut",
     {"lbl_im2", "con_im2", "txt_im2"},
     {"lbl_im3", "con_im3", "txt_im3"}},
}};

// The width of a label that ends just left of its box.
int labelWidth(int labelLeft, int boxLeft) {
    return boxLeft - labelLeft - 15;
}

} // namespace

form_con_detail::form_con_detail(QWidget* parent)
    : RecordDetailForm(parent, contactDetailDef()) {
    constexpr int c1 = 240, c2 = 3495, c3 = 6720, b1 = 1110, b2 = 4380, b3 = 7650;
    const int w1 = labelWidth(c1, b1), w2 = labelWidth(c2, b2), w3 = labelWidth(c3, b3);

    lbl_name = fieldLabel(this, "lbl_name", "con_lastname", c1, 105, w1);
    txt_name = textBox(this, "txt_name", b1, 105, 1935, 315, 50);
    lbl_nickname = fieldLabel(this, "lbl_nickname", "con_nickname", c2, 105, w2);
    txt_nickname = textBox(this, "txt_nickname", b2, 105, 1935, 315, 50);
    lbl_account = fieldLabel(this, "lbl_account", "acc_name", c3, 105, w3);
    txt_account = textBox(this, "txt_account", b3, 105, 4530, 315, 50);
    lbl_Title = fieldLabel(this, "lbl_Title", "con_title", c1, 480, w1);
    cbo_title = combo("cbo_title", b1, 480);
    lbl_tag = fieldLabel(this, "lbl_tag", "con_tag", c2, 480, w2);
    txt_tag = textBox(this, "txt_tag", b2, 480, 1935, 315, 255);
    lbl_address1 = fieldLabel(this, "lbl_address1", "acc_address", c3, 480, w3);
    txt_address1 = textBox(this, "txt_address1", b3, 480, 4530, 315, 255);
    lbl_jobtitle = fieldLabel(this, "lbl_jobtitle", "con_department_title", c1, 855, w1);
    txt_jobtitle = textBox(this, "txt_jobtitle", b1, 855, 1935, 285, 50);
    lbl_email1 = fieldLabel(this, "lbl_email1", "con_email", c2, 855, w2);
    txt_email1 = textBox(this, "txt_email1", b2, 855, 1935, 315, 50);
    lbl_zip1 = fieldLabel(this, "lbl_zip1", "acc_postcode", c3, 885, w3);
    txt_zip1 = textBox(this, "txt_zip1", b3, 855, 1095, 315, 10);
    lbl_account_web = fieldLabel(this, "lbl_account_web", "acc_website", 8865, 885, 870);
    txt_account_web = textBox(this, "txt_account_web", 9750, 855, 2430, 315, 50);
    lbl_tel1 = fieldLabel(this, "lbl_tel1", "con_telephone", c1, 1215, w1);
    txt_tel1 = textBox(this, "txt_tel1", b1, 1215, 1935, 315, 50);
    lbl_mobile1 = fieldLabel(this, "lbl_mobile1", "con_mobile", c2, 1215, w2);
    txt_mobile1 = textBox(this, "txt_mobile1", b2, 1215, 1935, 315, 50);
    lbl_fax1 = fieldLabel(this, "lbl_fax1", "con_fax", c1, 1605, w1);
    txt_fax1 = textBox(this, "txt_fax1", b1, 1605, 1935, 315, 50);
    lbl_im1 = fieldLabel(this, "lbl_im1", "con_im", c2, 1605, w2);
    txt_im1 = textBox(this, "txt_im1", b2, 1605, 1935, 315, 50);
    lbl_personal_web = fieldLabel(this, "lbl_personal_web", "con_website", c1, 1995, w1);
    txt_personal_web = textBox(this, "txt_personal_web", b1, 1995, 1935, 315, 50);
    lbl_region = fieldLabel(this, "lbl_region", "con_province", c2, 1995, w2);
    cbo_region = combo("cbo_region", b2, 1995);
    lbl_importance = fieldLabel(this, "lbl_importance", "con_important", c1, 2385, w1);
    cbo_importance = combo("cbo_importance", b1, 2385);
    lbl_relation = fieldLabel(this, "lbl_relation", "con_relation", c2, 2385, w2);
    cbo_relation = combo("cbo_relation", b2, 2385);
    lbl_date_create = fieldLabel(this, "lbl_date_create", "con_create_date", c1, 2760, w1);
    txt_date_create = textBox(this, "txt_date_create", b1, 2760, 1935, 315, 0);
    txt_date_create->setReadOnly(true);
    txt_date_create->setEnabled(false);
    lbl_recent = fieldLabel(this, "lbl_recent", "con_recent_contact_date", c2, 2760, w2);
    txt_date_recent = textBox(this, "txt_date_recent", b2, 2760, 1935, 315, 0);
    txt_date_recent->setReadOnly(true);
    txt_date_recent->setEnabled(false);
    lbl_birthday = fieldLabel(this, "lbl_birthday", "con_birthday", c1, 3135, w1);
    DT_Birthday = new QDateEdit(this);
    DT_Birthday->setObjectName(QStringLiteral("DT_Birthday"));
    DT_Birthday->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DT_Birthday->setMinimumDate(QDate(1753, 1, 1));
    placeTwips(DT_Birthday, b1, 3150, 1935, 330);
    m_fields << DT_Birthday;
    lbl_zip2 = fieldLabel(this, "lbl_zip2", "con_postcode_family", c2, 3165, w2);
    txt_zip2 = textBox(this, "txt_zip2", b2, 3150, 1170, 315, 10);
    lbl_address2 = fieldLabel(this, "lbl_address2", "con_address_family", c1, 3555, w1);
    txt_address2 = textBox(this, "txt_address2", b1, 3540, 5190, 315, 255);
    chk_private = new QCheckBox(QStringLiteral("私有"), this);
    chk_private->setObjectName(QStringLiteral("chk_private"));
    placeTwips(chk_private, 5625, 3120, 750, 375);
    rtxt_memo = new QTextEdit(this);
    rtxt_memo->setObjectName(QStringLiteral("rtxt_memo"));
    rtxt_memo->setAcceptRichText(false);
    placeTwips(rtxt_memo, 6735, 1230, 5460, 2640);
    m_fields << chk_private << rtxt_memo;

    img_tag = link(this, "img_tag", QStyle::SP_FileDialogDetailedView, 6300, 480, true);
    Img_Search_Contact =
        link(this, "Img_Search_Contact", QStyle::SP_FileDialogContentsView, 3075, 105, false);
    Img_account_down = link(this, "Img_account_down", QStyle::SP_ArrowRight, 7305, 105, true);
    Img_Search_Baddress =
        link(this, "Img_Search_Baddress", QStyle::SP_DirHomeIcon, 12225, 480, false);
    img_account_web_visit =
        link(this, "img_account_web_visit", QStyle::SP_DriveNetIcon, 12225, 885, true);
    Img_email1_send = link(this, "Img_email1_send", QStyle::SP_DialogYesButton, 6315, 855, true);
    Img_personal_web_vist =
        link(this, "Img_personal_web_vist", QStyle::SP_DriveNetIcon, 3030, 1995, true);
    Img_Search_FAddress =
        link(this, "Img_Search_FAddress", QStyle::SP_DirHomeIcon, 6345, 3570, false);
    QObject::connect(Img_Search_Contact, &LinkLabel::clicked, this, [this] { SearchName(); });
    QObject::connect(Img_account_down, &LinkLabel::clicked, this, [this] { OpenAccount(); });
    QObject::connect(Img_Search_Baddress, &LinkLabel::clicked, this,
                     [this] { SearchAccountAddress(); });
    QObject::connect(img_account_web_visit, &LinkLabel::clicked, this,
                     [this] { VisitAccountWeb(); });
    QObject::connect(Img_email1_send, &LinkLabel::clicked, this, [this] { SendMail(1); });
    QObject::connect(Img_personal_web_vist, &LinkLabel::clicked, this,
                     [this] { VisitPersonalWeb(); });
    QObject::connect(Img_Search_FAddress, &LinkLabel::clicked, this,
                     [this] { SearchHomeAddress(); });

    buildPopups();

    Lst_tag = new QListWidget(this);
    Lst_tag->setObjectName(QStringLiteral("Lst_tag"));
    placeTwips(Lst_tag, 3510, 840, 2805, 2055);
    m_tags = new TagPicker(
        txt_tag, Lst_tag, img_tag, QStringLiteral("con"), QStringLiteral("tag"),
        QStringLiteral("Contact Detail "), [] { return g_CurConID == 0; },
        [this] { return g_ConCaption + QStringLiteral("的") + lbl_tag->text(); }, this);

    for (QWidget* w : m_fields)
        w->hide();
}

form_con_detail::~form_con_detail() = default;

void form_con_detail::buildPopups() {
    for (int i = 0; i < 5; ++i) {
        const PopupDef& d = kPopups[i];
        auto* frame = new QGroupBox(QString::fromUtf8(d.caption), this);
        frame->setObjectName(QLatin1String(d.frame));
        frame->setAutoFillBackground(true);
        QPalette p = frame->palette();
        p.setColor(QPalette::Window, Qt::white);
        frame->setPalette(p);
        placeTwips(frame, 0, 4500, 4455, 1575);
        frame->installEventFilter(this);
        frame->hide();
        m_frames[i] = frame;

        QLabel* l2 = fieldLabel(frame, d.second[0], d.second[1], 360, 360, 855);
        QLineEdit* t2 = textBox(frame, d.second[2], d.secondBoxLeft, 360, 2535, 315, 50);
        QLabel* l3 = fieldLabel(frame, d.third[0], d.third[1], 360, 720, 975);
        QLineEdit* t3 = textBox(frame, d.third[2], 1440, d.thirdBoxTop, d.thirdBoxWidth, 315, 50);
        // The frames show with their own visibility; the first showing reveals only the form's.
        for (QWidget* w : {static_cast<QWidget*>(l2), static_cast<QWidget*>(t2),
                           static_cast<QWidget*>(l3), static_cast<QWidget*>(t3)})
            m_fields.removeOne(w);
        QLabel** labels[5][2] = {{&lbl_email2, &lbl_email3},
                                 {&lbl_tel2, &lbl_tel3},
                                 {&lbl_mobile2, &lbl_mobile3},
                                 {&lbl_fax2, &lbl_fax3},
                                 {&lbl_im2, &lbl_im3}};
        QLineEdit** boxes[5][2] = {{&txt_email2, &txt_email3},
                                   {&txt_tel2, &txt_tel3},
                                   {&txt_mobile2, &txt_mobile3},
                                   {&txt_fax2, &txt_fax3},
                                   {&txt_im2, &txt_im3}};
        *labels[i][0] = l2;
        *labels[i][1] = l3;
        *boxes[i][0] = t2;
        *boxes[i][1] = t3;

        closers[i] = new LinkLabel(QLatin1String(d.closer), QStringLiteral("[关闭]"), frame);
        placeTwips(closers[i], 3360, 1200, 615, 255);
        QObject::connect(closers[i], &LinkLabel::clicked, this, [frame] { frame->hide(); });

        arrows[i] = link(this, d.arrow, QStyle::SP_ArrowDown, d.arrowAt.x(), d.arrowAt.y(), true);
        QObject::connect(arrows[i], &LinkLabel::clicked, this,
                         [this, i] { TogglePopup(Popup(i)); });
    }
    Img_email2_send =
        link(m_frames[Email], "Img_email2_send", QStyle::SP_DialogYesButton, 4020, 360, true);
    img_email3_send =
        link(m_frames[Email], "img_email3_send", QStyle::SP_DialogYesButton, 4020, 720, true);
    m_fields.removeOne(Img_email2_send);
    m_fields.removeOne(img_email3_send);
    QObject::connect(Img_email2_send, &LinkLabel::clicked, this, [this] { SendMail(2); });
    QObject::connect(img_email3_send, &LinkLabel::clicked, this, [this] { SendMail(3); });
}

QLabel* form_con_detail::fieldLabel(QWidget* parent, const char* name, const char* field, int left,
                                    int top, int width) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    placeTwips(label, left, top, width, 255);
    captionFrom(label, QLatin1String(field));
    m_fields << label;
    return label;
}

QLineEdit* form_con_detail::textBox(QWidget* parent, const char* name, int left, int top, int width,
                                    int height, int maxLength) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    placeTwips(box, left, top, width, height);
    m_fields << box;
    return box;
}

QComboBox* form_con_detail::combo(const char* name, int left, int top) {
    auto* box = new QComboBox(this);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    placeTwips(box, left, top, 1935, 315);
    m_fields << box;
    return box;
}

LinkLabel* form_con_detail::link(QWidget* parent, const char* name, int picture, int left, int top,
                                 bool questionPointer) {
    auto* icon = new LinkLabel(QLatin1String(name), QString(), parent);
    icon->setPixmap(
        QApplication::style()->standardIcon(QStyle::StandardPixmap(picture)).pixmap(16, 16));
    if (questionPointer)
        icon->setCursor(Qt::WhatsThisCursor);
    placeTwips(icon, left, top, 240, 240);
    m_fields << icon;
    return icon;
}

void form_con_detail::FirstShow() {
    reportIn(QStringLiteral("ShowForm"), [this] {
        for (QWidget* w : m_fields)
            w->show();
        InitInterface();
    });
}

void form_con_detail::InitInterface() {
    reportIn(QStringLiteral("InitInterface"), [this] {
        m_tags->bTagClkFlag = 0;
        m_tags->bTagMouseFlag = 0;
        m_tags->hideList();
        applyCaptions();
        InitSelectComboBox(cbo_title, QStringLiteral("con"), QStringLiteral("title"));
    });
}

void form_con_detail::ShowContact(qint32 ID, const QString& pE_Email) {
    reportIn(QStringLiteral("ShowContact"), [&] {
        conObj.InitContact(ID, pE_Email, false);
        const records::Contact& c = conObj;
        const records::Account& a = c.Account();
        txt_name->setText(c.LastName);
        rtxt_memo->setPlainText(c.Description);
        txt_nickname->setText(c.NickName);
        txt_account->setText(a.AccName);
        txt_jobtitle->setText(c.DepartmentTitle);
        txt_zip1->setText(a.Postcode);
        txt_address1->setText(a.Address);
        txt_zip2->setText(c.FamilyPostcode);
        txt_address2->setText(c.FamilyAddress);
        txt_account_web->setText(a.Website);
        txt_email1->setText(c.EMail);
        txt_email2->setText(c.EMail2);
        txt_email3->setText(c.EMail3);
        txt_tel1->setText(c.Telephone);
        txt_tel2->setText(c.Telephone2);
        txt_tel3->setText(c.Telephone3);
        txt_mobile1->setText(c.Mobile);
        txt_mobile2->setText(c.Mobile2);
        txt_mobile3->setText(c.Mobile3);
        txt_fax1->setText(c.Fax);
        txt_fax2->setText(c.Fax2);
        txt_fax3->setText(c.Fax3);
        txt_im1->setText(c.IM);
        txt_im2->setText(c.IM2);
        txt_im3->setText(c.IM3);
        txt_personal_web->setText(c.Website);
        cbo_title->setEditText(c.Title);
        cbo_importance->setEditText(c.Important);
        cbo_region->setEditText(c.Province);
        cbo_relation->setEditText(c.Relation);
        txt_tag->setText(c.Tag);
        txt_date_create->setText(vdate::generalDate(c.CreateDate));
        txt_date_recent->setText(vdate::generalDate(c.RCDate));
        DT_Birthday->setDate(c.Birthday.isValid() ? c.Birthday.date() : QDate(1900, 1, 1));
        chk_private->setChecked(c.iPrivate != 0);
        g_CurConID = ID;
        g_CurConName = c.LastName;
        g_CurConAccID = a.ID;
        showRecordState(ID, pE_Email, c.MyComments);
    });
}
