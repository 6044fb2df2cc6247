/*
 * Builds the account detail form and fills it from one account record. The constructor lays out
 * labels, boxes and icons in twips and attaches a tag picker to the tag box; FirstShow reveals the
 * fields and sets the captions. ShowAccount reads the record, copies it into the widgets and then
 * updates the shared current account, which the tag picker consults. The two searches work from
 * the text in the boxes, not from the record.
 */
#include "pages/accounts/form_acc_detail.h"

#include "core/dialogparts.h"
#include "core/global.h"
#include "pages/common/linklabel.h"
#include "pages/common/tagpicker.h"
#include "platform/db/variant.h"
#include "platform/ui/addresses.h"
#include "platform/ui/editboxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QTextEdit>

namespace {

// The values are matched by position to the members of DetailFormDef. The four paging links and
// the four positions from 9405 to 11565, 720 apart, are listed in the same order and must stay
// equal in number.
DetailFormDef accountDetailDef() {
    DetailFormDef s{Kind::Account,
                    QStringLiteral("Account Detail  "),
                    12555,
                    4410,
                    {"lbl_MoveFirst", "lbl_MovePrevious", "lbl_MoveNext", "lbl_MoveEnd"},
                    {9405, 10125, 10845, 11565},
                    4080,
                    QRect(7080, 4080, 1935, 255),
                    "img_account",
                    QStringLiteral("account"),
                    QRect(240, 3990, 300, 300),
                    QRect(675, 4065, 1830, 255)};
    return s;
}

// Makes a clickable icon without text. The 240 twips of each side equal 16 pixels at 96 dpi (15
// twips to a pixel), which matches the pixmap's size.
LinkLabel* iconLink(QWidget* parent, const char* name, QStyle::StandardPixmap picture, int left,
                    int top) {
    auto* icon = new LinkLabel(QLatin1String(name), QString(), parent);
    icon->setPixmap(QApplication::style()->standardIcon(picture).pixmap(16, 16));
    placeTwips(icon, left, top, 240, 240);
    return icon;
}

} // namespace

form_acc_detail::form_acc_detail(QWidget* parent)
    : RecordDetailForm(parent, accountDetailDef()) {
    // Changes only the window colour back to the application's own; the other palette roles stay
    // as the base class left them.
    QPalette p = palette();
    p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    setPalette(p);

    lbl_account = fieldLabel("lbl_account", "acc_name", 240, 105);
    txt_subject = textBox("txt_subject", 1320, 105, 5415, 315, 50);
    dropTyped(txt_subject, QStringLiteral("[]'"));
    Img_Search_Account =
        iconLink(this, "Img_Search_Account", QStyle::SP_FileDialogContentsView, 6750, 135);
    QObject::connect(Img_Search_Account, &LinkLabel::clicked, this, [this] { SearchAccount(); });
    lbl_tag = fieldLabel("lbl_tag", "acc_tag", 7125, 105);
    txt_tag = textBox("txt_tag", 8205, 105, 3975, 315, 255);
    Img_tag = iconLink(this, "Img_tag", QStyle::SP_FileDialogDetailedView, 12165, 135);
    lbl_tel = fieldLabel("lbl_tel", "acc_telephone", 240, 570);
    txt_tel = textBox("txt_tel", 1320, 570, 1935, 315, 50);
    lbl_fax = fieldLabel("lbl_fax", "acc_fax", 3720, 570);
    txt_fax = textBox("txt_fax", 4800, 570, 1935, 315, 50);
    // Created directly because the description needs a multi-line editor, so the object name,
    // position and addField call are all given here.
    rtxt_description = new QTextEdit(this);
    rtxt_description->setObjectName(QStringLiteral("rtxt_description"));
    // Pasted text loses its formatting, so the box holds plain text like the record's field.
    rtxt_description->setAcceptRichText(false);
    placeTwips(rtxt_description, 7125, 540, 5055, 2850);
    addField(rtxt_description);
    lbl_web = fieldLabel("lbl_web", "acc_website", 240, 975);
    txt_website = textBox("txt_website", 1320, 975, 1935, 315, 50);
    lbl_zip = fieldLabel("lbl_zip", "acc_postcode", 3720, 975);
    txt_zipcode = textBox("txt_zipcode", 4800, 975, 1935, 315, 10);
    lbl_address = fieldLabel("lbl_address", "acc_address", 240, 1380);
    txt_address = textBox("txt_address", 1320, 1380, 5415, 300, 255);
    Img_Search_Address = iconLink(this, "Img_Search_Address", QStyle::SP_DirHomeIcon, 6750, 1425);
    QObject::connect(Img_Search_Address, &LinkLabel::clicked, this, [this] { SearchAddress(); });
    lbl_importance = fieldLabel("lbl_importance", "acc_important", 240, 1770, 855);
    cbo_importance = optionCombo("cbo_importance", "importance", 1320, 1770);
    lbl_relation = fieldLabel("lbl_relation", "acc_relation", 3720, 1770);
    cbo_relation = optionCombo("cbo_relation", "relationship", 4800, 1770);
    lbl_industry = fieldLabel("lbl_industry", "acc_industry", 240, 2190, 615);
    cbo_industry = optionCombo("cbo_industry", "industry", 1320, 2190);
    lbl_region = fieldLabel("lbl_region", "acc_province", 3720, 2190);
    cbo_region = optionCombo("cbo_region", "region", 4800, 2190);
    lbl_type = fieldLabel("lbl_type", "acc_type", 240, 2625);
    cbo_type = optionCombo("cbo_type", "type", 1320, 2625);
    lbl_createdate = fieldLabel("lbl_createdate", "acc_create_date", 3720, 2625);
    txt_date_create = textBox("txt_date_create", 4815, 2625, 1890, 300, 0);
    // Disabled, as is the recent-contact date below: the user cannot edit either date, and
    // ShowAccount fills both.
    txt_date_create->setEnabled(false);
    lbl_recentdate = fieldLabel("lbl_recentdate", "acc_recent_contact_date", 240, 3075, 1095);
    txt_date_recent = textBox("txt_date_recent", 1320, 3030, 1935, 300, 0);
    txt_date_recent->setEnabled(false);
    chk_private = new QCheckBox(QStringLiteral("私人性质"), this);
    chk_private->setObjectName(QStringLiteral("chk_private"));
    placeTwips(chk_private, 4830, 3150, 1095, 210);
    // The casts give the braced list one element type; without them the check box and link
    // pointers differ and the loop does not compile. Lst_tag is left out of the fields on purpose
    // of its own visibility, which runs through the picker's hideList.
    for (QWidget* w :
         {static_cast<QWidget*>(chk_private), static_cast<QWidget*>(Img_tag),
          static_cast<QWidget*>(Img_Search_Account), static_cast<QWidget*>(Img_Search_Address)})
        addField(w);

    // Created after the description box because the two overlap: the list spans 450 to 2280
    // vertically, the description 540 to 3390. Qt stacks later siblings on top, so an opened list
    // covers the description.
    Lst_tag = new QListWidget(this);
    Lst_tag->setObjectName(QStringLiteral("Lst_tag"));
    placeTwips(Lst_tag, 8205, 450, 3975, 1830);
    // The picker takes the box, list and icon as pointers, so all three must exist by now. Both
    // lambdas run later: one tests for the empty account, id 0, the other builds a text from the
    // current captions.
    m_tags = new TagPicker(
        txt_tag, Lst_tag, Img_tag, QStringLiteral("acc"), QStringLiteral("tag"),
        QStringLiteral("Account Detail  "), [] { return g_CurAccID == 0; },
        [this] { return g_AccCaption + QStringLiteral("的") + lbl_tag->text(); }, this);
    setTagPicker(m_tags);
}

form_acc_detail::~form_acc_detail() = default;

void form_acc_detail::FirstShow() {
    reportIn(QStringLiteral("ShowForm"), [this] {
        revealFields();
        InitInterface();
    });
}

void form_acc_detail::InitInterface() {
    reportIn(QStringLiteral("InitInterface"), [this] {
        m_tags->bTagClkFlag = 0;
        m_tags->bTagMouseFlag = 0;
        m_tags->hideList();
        // Also renews lbl_tag, whose text the picker's caption function reads.
        applyCaptions();
    });
}

bool form_acc_detail::ShowAccount(qint32 ID, const QString& pE_Email) {
    bool read = true;
    reportIn(QStringLiteral("ShowAccount"), [&] {
        // Read into a copy: a record that cannot be read leaves the one shown.
        records::Account loaded = accObj;
        // A false result leaves before accObj, the widgets or the shared values are touched.
        if (!loaded.InitAccount(ID, pE_Email, false)) {
            read = false;
            return;
        }
        accObj = std::move(loaded);
        // Refers to accObj, not to loaded, whose contents have just been moved away and must not
        // be read any more.
        const records::Account& a = accObj;
        ui::showText(txt_subject, a.AccName);
        ui::showText(txt_tel, a.Telephone);
        ui::showText(txt_fax, a.Fax);
        ui::showText(txt_website, a.Website);
        ui::showText(txt_zipcode, a.Postcode);
        ui::showText(txt_address, a.Address);
        ui::showText(txt_tag, a.Tag);
        ui::showText(rtxt_description, a.Description);
        ui::showText(cbo_importance, a.Important);
        ui::showText(cbo_relation, a.Relation);
        ui::showText(cbo_industry, a.Industry);
        ui::showText(cbo_region, a.Province);
        ui::showText(cbo_type, a.AccType);
        ui::showText(txt_date_create, vdate::generalDate(a.CreateDate));
        ui::showText(txt_date_recent, vdate::generalDate(a.RCDate));
        // Any nonzero value ticks the box, so -1 and 1 look the same.
        chk_private->setChecked(a.iPrivate != 0);
        // Set only after a successful read, so a failed one keeps the previous account current. An
        // ID of 0 makes the picker's empty-account test true.
        g_CurAccID = ID;
        g_CurAccName = a.AccName;
        showRecordState(ID, pE_Email, a.MyComments);
    });
    return read;
}

// Takes the box's present text, so a name typed over the shown one is what gets searched.
void form_acc_detail::SearchAccount() {
    ui::OpenAddress(ui::SearchAddress(g_SearchUrl, txt_subject->text()), window());
}

void form_acc_detail::SearchAddress() {
    ui::OpenAddress(ui::SearchAddress(g_MapUrl, txt_address->text()), window());
}

// Closes the tag list on a click on the form's free area, then lets the base class handle the
// press. Presses accepted by a child widget do not arrive here.
void form_acc_detail::mousePressEvent(QMouseEvent* event) {
    m_tags->hideList();
    RecordDetailForm::mousePressEvent(event);
}
