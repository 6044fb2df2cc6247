/*
 * Builds the contact form's controls and fills them from one contact and its account. The table
 * kFields drives both halves: addFieldRows makes a label and a box for each row, and ShowContact
 * later walks the same rows to copy values into the boxes. The constructor makes the form's own
 * rows first, then the controls outside the table, the links, the pop-up frames and at last the
 * tag picker, which needs controls from the earlier steps. ShowContact also sets the globals for
 * the current contact, which the links and the tag picker read when they are used.
 */
#include "pages/contacts/form_con_detail.h"

#include "core/dialogparts.h"
#include "core/global.h"
#include "core/picklists.h"
#include "pages/common/linklabel.h"
#include "pages/common/tagpicker.h"
#include "platform/db/variant.h"
#include "platform/ui/editboxes.h"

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
#include <type_traits>
#include <variant>

namespace {

// The values are matched to the members of DetailFormDef by position, so their order has to follow
// that type.
DetailFormDef contactDetailDef() {
    DetailFormDef s{Kind::Contact,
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

using records::Account;
using records::Contact;
using F = form_con_detail;

// Where a field row's box sits: on the form, or in one of the pop-up frames.
constexpr int kOnForm = -1;

// One field of the form: the label captioned by a column of the contact list-column settings,
// the box beside it (a text box, a combo box or a date picker, as the member's type says), and
// the value of the contact or of its account that the box shows (the date picker is filled in
// code). Places are twips; a label is 255 high.
struct FieldRow {
    const char* column;
    // A pointer to member, so the constant table can name the label before a form exists;
    // addFieldRows stores the new label through it.
    QLabel* F::*label;
    const char* labelName;
    std::array<int, 3> labelAt; // left, top, width
    // The alternative held here picks the widget class that addFieldRows creates. ShowContact
    // treats a row with a value as a text box unless it holds a combo box, so a date picker row
    // must leave `shows` empty.
    std::variant<QLineEdit * F::*, QComboBox * F::*, QDateEdit * F::*> box;
    const char* boxName;
    QRect at;
    // Handed on for text boxes alone; the 0 in combo box and date picker rows has no effect.
    int maxLength; // text boxes: 0 for any length
    // Empty (monostate) makes ShowContact skip the row. The two locked dates and the birthday are
    // such rows, since their values are not QString members and are shown by separate calls.
    std::variant<std::monostate, QString Contact::*, QString Account::*> shows;
    // For a pop-up row, the Popup value of its frame, which is also the index into m_frames and
    // kPopups.
    int frame = kOnForm;
    // Allowed on text box rows only, because addFieldRows casts a locked box to QLineEdit without
    // a check.
    bool locked = false; // read-only and disabled
};

// A typed member of the form and its object name.
#define FORM_MEMBER(member) &F::member, #member

// The three columns of the form: labels from the left edge to just before their boxes.
constexpr int c1 = 240, c2 = 3495, c3 = 6720, b1 = 1110, b2 = 4380, b3 = 7650;
// Each label ends 15 twips before its box: w1 = 1110 - 240 - 15 = 855, w2 = 870 and w3 = 915.
constexpr int w1 = b1 - c1 - 15, w2 = b2 - c2 - 15, w3 = b3 - c3 - 15;
// Short names for the Popup values, which the table stores as plain int frame indexes.
constexpr int kEmail = form_con_detail::Email, kTel = form_con_detail::Tel,
              kMobile = form_con_detail::Mobile, kFax = form_con_detail::Fax,
              kIm = form_con_detail::Im;

// clang-format off
const FieldRow kFields[] = {
    // column                   label                                     box                                            max  shows
    {"con_lastname",            FORM_MEMBER(lbl_name),         {c1, 105, w1},    FORM_MEMBER(txt_name),         {b1, 105, 1935, 315},    50,  &Contact::LastName},
    {"con_nickname",            FORM_MEMBER(lbl_nickname),     {c2, 105, w2},    FORM_MEMBER(txt_nickname),     {b2, 105, 1935, 315},    50,  &Contact::NickName},
    {"acc_name",                FORM_MEMBER(lbl_account),      {c3, 105, w3},    FORM_MEMBER(txt_account),      {b3, 105, 4530, 315},    50,  &Account::AccName},
    {"con_title",               FORM_MEMBER(lbl_Title),        {c1, 480, w1},    FORM_MEMBER(cbo_title),        {b1, 480, 1935, 315},    0,   &Contact::Title},
    {"con_tag",                 FORM_MEMBER(lbl_tag),          {c2, 480, w2},    FORM_MEMBER(txt_tag),          {b2, 480, 1935, 315},    255, &Contact::Tag},
    {"acc_address",             FORM_MEMBER(lbl_address1),     {c3, 480, w3},    FORM_MEMBER(txt_address1),     {b3, 480, 4530, 315},    255, &Account::Address},
    {"con_department_title",    FORM_MEMBER(lbl_jobtitle),     {c1, 855, w1},    FORM_MEMBER(txt_jobtitle),     {b1, 855, 1935, 285},    50,  &Contact::DepartmentTitle},
    {"con_email",               FORM_MEMBER(lbl_email1),       {c2, 855, w2},    FORM_MEMBER(txt_email1),       {b2, 855, 1935, 315},    50,  &Contact::EMail},
    {"acc_postcode",            FORM_MEMBER(lbl_zip1),         {c3, 885, w3},    FORM_MEMBER(txt_zip1),         {b3, 855, 1095, 315},    10,  &Account::Postcode},
    {"acc_website",             FORM_MEMBER(lbl_account_web),  {8865, 885, 870}, FORM_MEMBER(txt_account_web),  {9750, 855, 2430, 315},  50,  &Account::Website},
    {"con_telephone",           FORM_MEMBER(lbl_tel1),         {c1, 1215, w1},   FORM_MEMBER(txt_tel1),         {b1, 1215, 1935, 315},   50,  &Contact::Telephone},
    {"con_mobile",              FORM_MEMBER(lbl_mobile1),      {c2, 1215, w2},   FORM_MEMBER(txt_mobile1),      {b2, 1215, 1935, 315},   50,  &Contact::Mobile},
    {"con_fax",                 FORM_MEMBER(lbl_fax1),         {c1, 1605, w1},   FORM_MEMBER(txt_fax1),         {b1, 1605, 1935, 315},   50,  &Contact::Fax},
    {"con_im",                  FORM_MEMBER(lbl_im1),          {c2, 1605, w2},   FORM_MEMBER(txt_im1),          {b2, 1605, 1935, 315},   50,  &Contact::IM},
    {"con_website",             FORM_MEMBER(lbl_personal_web), {c1, 1995, w1},   FORM_MEMBER(txt_personal_web), {b1, 1995, 1935, 315},   50,  &Contact::Website},
    {"con_province",            FORM_MEMBER(lbl_region),       {c2, 1995, w2},   FORM_MEMBER(cbo_region),       {b2, 1995, 1935, 315},   0,   &Contact::Province},
    {"con_important",           FORM_MEMBER(lbl_importance),   {c1, 2385, w1},   FORM_MEMBER(cbo_importance),   {b1, 2385, 1935, 315},   0,   &Contact::Important},
    {"con_relation",            FORM_MEMBER(lbl_relation),     {c2, 2385, w2},   FORM_MEMBER(cbo_relation),     {b2, 2385, 1935, 315},   0,   &Contact::Relation},
    {"con_create_date",         FORM_MEMBER(lbl_date_create),  {c1, 2760, w1},   FORM_MEMBER(txt_date_create),  {b1, 2760, 1935, 315},   0,   {}, kOnForm, true},
    {"con_recent_contact_date", FORM_MEMBER(lbl_recent),       {c2, 2760, w2},   FORM_MEMBER(txt_date_recent),  {b2, 2760, 1935, 315},   0,   {}, kOnForm, true},
    {"con_birthday",            FORM_MEMBER(lbl_birthday),     {c1, 3135, w1},   FORM_MEMBER(DT_Birthday),      {b1, 3150, 1935, 330},   0,   {}},
    {"con_postcode_family",     FORM_MEMBER(lbl_zip2),         {c2, 3165, w2},   FORM_MEMBER(txt_zip2),         {b2, 3150, 1170, 315},   10,  &Contact::FamilyPostcode},
    {"con_address_family",      FORM_MEMBER(lbl_address2),     {c1, 3555, w1},   FORM_MEMBER(txt_address2),     {b1, 3540, 5190, 315},   255, &Contact::FamilyAddress},
    // the second and third numbers, in the pop-up frames
    {"con_email2",              FORM_MEMBER(lbl_email2),       {360, 360, 855},  FORM_MEMBER(txt_email2),       {1440, 360, 2535, 315},  50,  &Contact::EMail2,     kEmail},
    {"con_email3",              FORM_MEMBER(lbl_email3),       {360, 720, 975},  FORM_MEMBER(txt_email3),       {1440, 705, 2520, 315},  50,  &Contact::EMail3,     kEmail},
    {"con_telephone2",          FORM_MEMBER(lbl_tel2),         {360, 360, 855},  FORM_MEMBER(txt_tel2),         {1440, 360, 2535, 315},  50,  &Contact::Telephone2, kTel},
    {"con_telephone3",          FORM_MEMBER(lbl_tel3),         {360, 720, 975},  FORM_MEMBER(txt_tel3),         {1440, 720, 2535, 315},  50,  &Contact::Telephone3, kTel},
    {"con_mobile2",             FORM_MEMBER(lbl_mobile2),      {360, 360, 855},  FORM_MEMBER(txt_mobile2),      {1470, 360, 2535, 315},  50,  &Contact::Mobile2,    kMobile},
    {"con_mobile3",             FORM_MEMBER(lbl_mobile3),      {360, 720, 975},  FORM_MEMBER(txt_mobile3),      {1440, 720, 2535, 315},  50,  &Contact::Mobile3,    kMobile},
    {"con_fax2",                FORM_MEMBER(lbl_fax2),         {360, 360, 855},  FORM_MEMBER(txt_fax2),         {1440, 360, 2535, 315},  50,  &Contact::Fax2,       kFax},
    {"con_fax3",                FORM_MEMBER(lbl_fax3),         {360, 720, 975},  FORM_MEMBER(txt_fax3),         {1440, 720, 2535, 315},  50,  &Contact::Fax3,       kFax},
    {"con_im2",                 FORM_MEMBER(lbl_im2),          {360, 360, 855},  FORM_MEMBER(txt_im2),          {1440, 360, 2535, 315},  50,  &Contact::IM2,        kIm},
    {"con_im3",                 FORM_MEMBER(lbl_im3),          {360, 720, 975},  FORM_MEMBER(txt_im3),          {1440, 720, 2535, 315},  50,  &Contact::IM3,        kIm},
};
// clang-format on
#undef FORM_MEMBER

// A pop-up frame and the arrow that opens it beside the first number.
struct PopupDef {
    // Object name of the frame, as `arrow` and `closer` are of their links.
    const char* frame;
    // Decoded as UTF-8 when the frame is made, so the source has to be compiled with UTF-8 string
    // literals.
    const char* caption;
    const char* arrow;
    QPoint arrowAt; // twips
    const char* closer;
};

// The order must follow the Popup enum, because buildPopups uses one index for the definition, the
// frame, its field rows and its links. Entry 2, fra_mobile, for example, receives the rows marked
// kMobile, which is 2.
const std::array<PopupDef, 5> kPopups{{
    {"Fra_email", "更多 　", "img_email_down", {4035, 855}, "lbl_fra_email_shut"},
    {"fra_tel", "更多　", "img_tel_down", {855, 1215}, "lbl_fra_tel_shut"},
    {"fra_mobile", "更多　", "Img_mobile_down", {4035, 1215}, "lbl_fra_mobile_shut"},
    {"fra_fax", "更多", "img_fax_down", {855, 1605}, "lbl_fra_fax_shut"},
    {"fra_im", "更多", "img_im_down", {4035, 1605}, "lbl_fra_im_shut"},
}};

} // namespace

form_con_detail::form_con_detail(QWidget* parent)
    : RecordDetailForm(parent, contactDetailDef()) {
    // Has to come first: DT_Birthday, txt_tag and lbl_tag, all used further down, are
    // uninitialised pointers until these rows are made.
    addFieldRows(kOnForm);
    // The short date, as every other date of the pages shows.
    DT_Birthday->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    // Dates before 1 January 1753 lie outside the picker's range.
    DT_Birthday->setMinimumDate(QDate(1753, 1, 1));
    chk_private = new QCheckBox(QStringLiteral("私有"), this);
    chk_private->setObjectName(QStringLiteral("chk_private"));
    placeTwips(chk_private, 5625, 3120, 750, 375);
    rtxt_memo = new QTextEdit(this);
    rtxt_memo->setObjectName(QStringLiteral("rtxt_memo"));
    // Plain text only: formatting in pasted text is dropped.
    rtxt_memo->setAcceptRichText(false);
    placeTwips(rtxt_memo, 6735, 1230, 5460, 2640);
    // Controls made outside the field table have to be registered by hand, as addFieldRows does
    // for combo boxes and date pickers.
    addField(chk_private);
    addField(rtxt_memo);

    // The links: their icon, place (twips), whether the pointer asks a question, and the click.
    struct LinkDef {
        LinkLabel* F::*member;
        const char* name;
        QStyle::StandardPixmap picture;
        QPoint at;
        bool question;
        // A member function without arguments; the mail links need a number for SendMail and are
        // therefore connected separately.
        void (F::*click)();
    };
    // clang-format off
    const LinkDef links[] = {
        {&F::Img_Search_Contact,    "Img_Search_Contact",    QStyle::SP_FileDialogContentsView, {3075, 105},   false, &F::SearchName},
        {&F::Img_account_down,      "Img_account_down",      QStyle::SP_ArrowRight,             {7305, 105},   true,  &F::OpenAccount},
        {&F::Img_Search_Baddress,   "Img_Search_Baddress",   QStyle::SP_DirHomeIcon,            {12225, 480},  false, &F::SearchAccountAddress},
        {&F::img_account_web_visit, "img_account_web_visit", QStyle::SP_DriveNetIcon,           {12225, 885},  true,  &F::VisitAccountWeb},
        {&F::Img_personal_web_vist, "Img_personal_web_vist", QStyle::SP_DriveNetIcon,           {3030, 1995},  true,  &F::VisitPersonalWeb},
        {&F::Img_Search_FAddress,   "Img_Search_FAddress",   QStyle::SP_DirHomeIcon,            {6345, 3570},  false, &F::SearchHomeAddress},
    };
    // clang-format on
    img_tag = link(this, "img_tag", QStyle::SP_FileDialogDetailedView, {6300, 480}, true);
    for (const LinkDef& d : links) {
        this->*d.member = link(this, d.name, d.picture, d.at, d.question);
        // The lambda copies `d`, since `links` is a local array that is gone by the time a click
        // arrives.
        QObject::connect(this->*d.member, &LinkLabel::clicked, this,
                         [this, d] { (this->*d.click)(); });
    }
    Img_email1_send = link(this, "Img_email1_send", QStyle::SP_DialogYesButton, {6315, 855}, true);
    QObject::connect(Img_email1_send, &LinkLabel::clicked, this, [this] { SendMail(1); });

    // Made after the form's own fields and links, so the frames stack above the controls they
    // cover.
    buildPopups();

    Lst_tag = new QListWidget(this);
    Lst_tag->setObjectName(QStringLiteral("Lst_tag"));
    placeTwips(Lst_tag, 3510, 840, 2805, 2055);
    // Needs the text box, the list and the icon to exist already. The two lambdas are evaluated
    // when the picker calls them, so they see the contact current at that moment and the caption
    // that lbl_tag has by then, not the state during construction.
    m_tags = new TagPicker(
        txt_tag, Lst_tag, img_tag, QStringLiteral("con"), QStringLiteral("tag"),
        QStringLiteral("Contact Detail "), [] { return g_CurConID == 0; },
        [this] { return g_ConCaption + QStringLiteral("的") + lbl_tag->text(); }, this);
    setTagPicker(m_tags);
}

// Widgets created with the form or one of its frames as parent are deleted by Qt along with that
// parent, so nothing is released here.
form_con_detail::~form_con_detail() = default;

// Runs once for the form and once for each pop-up frame, and handles only the rows of that target.
// For a frame, m_frames[frame] must be set before the call.
void form_con_detail::addFieldRows(int frame) {
    for (const FieldRow& row : kFields) {
        if (row.frame != frame)
            continue;
        QLabel* label =
            fieldLabel(row.labelName, row.column, row.labelAt[0], row.labelAt[1], row.labelAt[2]);
        this->*row.label = label;
        // The visitor is compiled once for each box type. `this->*member` is a reference to a
        // pointer, so stripping the reference and then the pointer leaves the widget class, for
        // example QLineEdit from QLineEdit*&.
        QWidget* box = std::visit(
            [&](auto member) -> QWidget* {
                using W = std::remove_pointer_t<std::remove_reference_t<decltype(this->*member)>>;
                W* w = nullptr;
                if constexpr (std::is_same_v<W, QLineEdit>) {
                    // Only this branch uses maxLength; the branch below creates, names, places and
                    // registers the box itself.
                    w = textBox(row.boxName, row.at.x(), row.at.y(), row.at.width(),
                                row.at.height(), row.maxLength);
                } else {
                    w = new W(this);
                    w->setObjectName(QLatin1String(row.boxName));
                    placeTwips(w, row.at.x(), row.at.y(), row.at.width(), row.at.height());
                    addField(w);
                }
                if constexpr (std::is_same_v<W, QComboBox>) {
                    // Editable; only the title has a list, which InitInterface fills.
                    w->setEditable(true);
                    // Text typed into the box and confirmed with Enter is not added to the list.
                    w->setInsertPolicy(QComboBox::NoInsert);
                }
                // Stores the box in the form's typed member and returns it as a QWidget for the
                // common steps below.
                return this->*member = w;
            },
            row.box);
        if (row.locked) {
            static_cast<QLineEdit*>(box)->setReadOnly(true);
            box->setEnabled(false);
        }
        // A frame's fields show with the frame.
        if (frame != kOnForm) {
            // Label and box are made on the form first and then moved into the frame, so that they
            // are hidden and shown together with it.
            label->setParent(m_frames[frame]);
            box->setParent(m_frames[frame]);
        }
    }
}

// Makes each frame hidden, with its fields, its closing link and the arrow that opens it, then
// adds the mail links of the second and third addresses.
void form_con_detail::buildPopups() {
    for (int i = 0; i < 5; ++i) {
        const PopupDef& d = kPopups[i];
        auto* frame = new QGroupBox(QString::fromUtf8(d.caption), this);
        frame->setObjectName(QLatin1String(d.frame));
        // Without a filled background the form's controls under the open frame would show through
        // it.
        frame->setAutoFillBackground(true);
        QPalette p = frame->palette();
        p.setColor(QPalette::Window, Qt::white);
        frame->setPalette(p);
        // The size is what counts here; TogglePopup moves the frame to its own place each time it
        // opens.
        placeTwips(frame, 0, 4500, 4455, 1575);
        // Lets eventFilter hide the frame when its empty area is pressed.
        frame->installEventFilter(this);
        frame->hide();
        // Must be stored before addFieldRows(i), which looks up the frame under this index.
        m_frames[i] = frame;
        addFieldRows(i);

        closers[i] = new LinkLabel(QLatin1String(d.closer), QStringLiteral("[关闭]"), frame);
        placeTwips(closers[i], 3360, 1200, 615, 255);
        QObject::connect(closers[i], &LinkLabel::clicked, this, [frame] { frame->hide(); });

        // The arrow belongs to the form, not to the frame, or it would be hidden along with the
        // frame it has to open.
        arrows[i] = link(this, d.arrow, QStyle::SP_ArrowDown, d.arrowAt, true);
        QObject::connect(arrows[i], &LinkLabel::clicked, this,
                         [this, i] { TogglePopup(Popup(i)); });
    }
    // These two sit inside the e-mail frame, so they can be made only after the loop has created
    // it.
    Img_email2_send =
        link(m_frames[Email], "Img_email2_send", QStyle::SP_DialogYesButton, {4020, 360}, true);
    img_email3_send =
        link(m_frames[Email], "img_email3_send", QStyle::SP_DialogYesButton, {4020, 720}, true);
    QObject::connect(Img_email2_send, &LinkLabel::clicked, this, [this] { SendMail(2); });
    QObject::connect(img_email3_send, &LinkLabel::clicked, this, [this] { SendMail(3); });
}

// `at` is in twips within `parent`. The caller connects the click, as the link does nothing by
// itself.
LinkLabel* form_con_detail::link(QWidget* parent, const char* name, QStyle::StandardPixmap picture,
                                 QPoint at, bool questionPointer) {
    auto* icon = new LinkLabel(QLatin1String(name), QString(), parent);
    icon->setPixmap(QApplication::style()->standardIcon(picture).pixmap(16, 16));
    if (questionPointer)
        icon->setCursor(Qt::WhatsThisCursor);
    // 240 twips are 16 pixels at 15 twips each, the size of the pixmap.
    placeTwips(icon, at.x(), at.y(), 240, 240);
    addField(icon);
    return icon;
}

void form_con_detail::FirstShow() {
    reportIn(QStringLiteral("ShowForm"), [this] {
        revealFields();
        InitInterface();
    });
}

// Puts the tag picker back to its closed state, then sets the captions and fills the title list.
// It loads no contact.
void form_con_detail::InitInterface() {
    reportIn(QStringLiteral("InitInterface"), [this] {
        m_tags->bTagClkFlag = 0;
        m_tags->bTagMouseFlag = 0;
        m_tags->hideList();
        applyCaptions();
        InitSelectComboBox(cbo_title, QStringLiteral("con"), QStringLiteral("title"));
    });
}

// Works in two stages: the contact is read into a local copy, and only after success are conObj,
// the boxes and the globals changed.
bool form_con_detail::ShowContact(qint32 ID, const QString& pE_Email) {
    bool read = true;
    reportIn(QStringLiteral("ShowContact"), [&] {
        // Read into a copy: a record that cannot be read leaves the one shown.
        records::Contact loaded = conObj;
        if (!loaded.InitContact(ID, pE_Email, false)) {
            // The return below leaves only the lambda, so the failure reaches the caller through
            // `read`.
            read = false;
            return;
        }
        conObj = std::move(loaded);
        // Bound after the move, so both names refer to the contact now kept in conObj.
        const records::Contact& c = conObj;
        const records::Account& a = c.Account();
        for (const FieldRow& row : kFields) {
            if (std::holds_alternative<std::monostate>(row.shows))
                continue;
            // The held pointer type tells the source: the con_lastname row reads LastName from the
            // contact, the acc_name row AccName from the account.
            const QString text = std::holds_alternative<QString Contact::*>(row.shows)
                                     ? c.*std::get<QString Contact::*>(row.shows)
                                     : a.*std::get<QString Account::*>(row.shows);
            // get_if returns a pointer to the stored member pointer, hence the two stars. What
            // remains is a text box, because the date picker row was skipped above; std::get would
            // throw for another type.
            if (const auto* combo = std::get_if<QComboBox * F::*>(&row.box))
                ui::showText(this->**combo, text);
            else
                ui::showText(this->*std::get<QLineEdit * F::*>(row.box), text);
        }
        // From here on come the values that the table does not carry: the memo, the dates and the
        // private mark.
        ui::showText(rtxt_memo, c.Description);
        ui::showText(txt_date_create, vdate::generalDate(c.CreateDate));
        ui::showText(txt_date_recent, vdate::generalDate(c.RCDate));
        ui::showDate(DT_Birthday, c.Birthday.date());
        chk_private->setChecked(c.iPrivate != 0);
        // These globals steer later actions: the tag picker tests g_CurConID for 0, and
        // OpenAccount does nothing while g_CurConAccID is 0.
        g_CurConID = ID;
        g_CurConName = c.LastName;
        g_CurConAccID = a.ID;
        showRecordState(ID, pE_Email, c.MyComments);
    });
    return read;
}
