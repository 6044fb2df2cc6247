/*
 * Builds the opportunity detail form, fills it from one record and handles focus in its amount
 * boxes. The constructor lays the fields out on a small grid, collects them in m_fields and hides
 * them; FirstShow reveals them and calls InitInterface for the captions and the probability list.
 * ShowOpportunity loads a record into oppObj, copies it into the boxes and sets the globals for
 * the current opportunity, which the tag picker also consults. The event filter watches only the
 * two amount boxes and leaves other objects to the base class.
 */
#include "pages/opportunities/form_opp_detail.h"

#include "core/dialogparts.h"
#include "core/errorreport.h"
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
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QTextEdit>

namespace {

// Matched by position, so the order must follow the members of DetailFormDef. The four offsets
// after the link names are 720 apart, from 9405 to 11565.
DetailFormDef opportunityDetailDef() {
    DetailFormDef s{Kind::Opportunity,
                    QStringLiteral("Opportunity Detail "),
                    12555,
                    4410,
                    {"lbl_movefirst", "lbl_moveprevious", "lbl_movenext", "lbl_MoveEnd"},
                    {9405, 10125, 10845, 11565},
                    4080,
                    QRect(7080, 4080, 1935, 255),
                    "img_opportunity",
                    QStringLiteral("opportunity"),
                    QRect(240, 3990, 300, 300),
                    QRect(675, 4065, 1830, 255)};
    return s;
}

// The two columns of fields: label and box at the left, label and box in the middle.
constexpr int kLabelLeft[] = {240, 3720};
// Each box starts where its label ends: fieldLabel makes labels 1080 wide, and 240 + 1080 = 1320,
// 3720 + 1080 = 4800. A change to one of these numbers needs the others checked.
constexpr int kBoxLeft[] = {1320, 4800};
constexpr int kBoxWidth = 1935;
// Tops of the boxes, row by row; fieldLabel puts its label 30 lower, so row 0 has its box at 105
// and its label at 135.
constexpr int kRowTop[] = {105, 570, 975, 1380, 1785, 2190, 2625};

} // namespace

form_opp_detail::form_opp_detail(QWidget* parent)
    : RecordDetailForm(parent, opportunityDetailDef()) {
    QPalette p = palette();
    // Sets the application's window colour explicitly, so that a different colour set on a parent
    // is not inherited.
    p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    setPalette(p);

    lbl_opportunity = fieldLabel("lbl_opportunity", "opp_subject", kLabelLeft[0], kRowTop[0]);
    // Spans both columns: 1320 + 5415 = 6735, which is also the right edge of the middle boxes,
    // 4800 + 1935.
    txt_opportunity = textBox("txt_opportunity", kBoxLeft[0], kRowTop[0], 5415, 255);
    dropTyped(txt_opportunity, QStringLiteral("[]'"));
    lbl_tag = fieldLabel("lbl_tag", "opp_tag", 7125, kRowTop[0]);
    txt_tag = textBox("txt_tag", 8205, kRowTop[0], 3975, 255);
    img_tag = new LinkLabel(QStringLiteral("img_tag"), QString(), this);
    img_tag->setPixmap(
        QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(16, 16));
    placeTwips(img_tag, 12165, 135, 240, 240);
    m_fields << img_tag;

    lbl_revenue1 = fieldLabel("lbl_revenue1", "opp_estimate_sale", kLabelLeft[0], kRowTop[1]);
    // The last argument 0 means that textBox sets no length limit.
    txt_revenue1 = textBox("txt_revenue1", kBoxLeft[0], kRowTop[1], kBoxWidth, 0);
    lbl_revenue2 = fieldLabel("lbl_revenue2", "opp_sale", kLabelLeft[1], kRowTop[1]);
    txt_revenue2 = textBox("txt_revenue2", kBoxLeft[1], kRowTop[1], kBoxWidth, 0);
    rtxt_description = new QTextEdit(this);
    rtxt_description->setObjectName(QStringLiteral("rtxt_description"));
    rtxt_description->setAcceptRichText(false);
    placeTwips(rtxt_description, 7125, 540, 5055, 2850);
    m_fields << rtxt_description;

    lbl_stage = fieldLabel("lbl_stage", "opp_phase", kLabelLeft[0], kRowTop[2]);
    cbo_stage = optionCombo("cbo_stage", "phase", kBoxLeft[0], kRowTop[2]);
    lbl_probability =
        fieldLabel("lbl_probability", "opp_succeed_probability", kLabelLeft[1], kRowTop[2]);
    // The null option leaves this combo unattached; InitInterface fills its list instead. The line
    // edit used next exists because optionCombo makes the combo editable.
    cbo_probability = optionCombo("cbo_probability", nullptr, kBoxLeft[1], kRowTop[2]);
    // Only an item of the list is taken: typing changes nothing.
    cbo_probability->lineEdit()->setReadOnly(true);
    lbl_importance = fieldLabel("lbl_importance", "opp_important", kLabelLeft[0], kRowTop[3]);
    cbo_importance = optionCombo("cbo_importance", "importance", kBoxLeft[0], kRowTop[3]);
    lbl_type = fieldLabel("lbl_type", "opp_type", kLabelLeft[1], kRowTop[3]);
    cbo_type = optionCombo("cbo_type", "type", kBoxLeft[1], kRowTop[3]);
    lbl_industry = fieldLabel("lbl_industry", "opp_industry", kLabelLeft[0], kRowTop[4]);
    cbo_industry = optionCombo("cbo_industry", "industry", kBoxLeft[0], kRowTop[4]);
    lbl_region = fieldLabel("lbl_region", "opp_province", kLabelLeft[1], kRowTop[4]);
    cbo_region = optionCombo("cbo_region", "region", kBoxLeft[1], kRowTop[4]);

    lbl_date_create = fieldLabel("lbl_date_create", "opp_create_date", kLabelLeft[0], kRowTop[5]);
    txt_date_create = textBox("txt_date_create", kBoxLeft[0], kRowTop[5], kBoxWidth, 0);
    txt_date_create->setReadOnly(true);
    txt_date_create->setEnabled(false);
    lbl_date_end = fieldLabel("lbl_date_end", "opp_die_date", kLabelLeft[1], kRowTop[5]);
    DT_date_end = new QDateEdit(this);
    DT_date_end->setObjectName(QStringLiteral("DT_date_end"));
    // Month and day appear without leading zeros, so March is 3 and not 03.
    DT_date_end->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    DT_date_end->setCalendarPopup(true);
    placeTwips(DT_date_end, kBoxLeft[1], kRowTop[5], kBoxWidth, 315);
    m_fields << DT_date_end;
    lbl_date_recent =
        fieldLabel("lbl_date_recent", "opp_recent_contact_date", kLabelLeft[0], kRowTop[6]);
    txt_date_recent = textBox("txt_date_recent", kBoxLeft[0], kRowTop[6], kBoxWidth, 0);
    txt_date_recent->setReadOnly(true);
    txt_date_recent->setEnabled(false);
    chk_private = new QCheckBox(QStringLiteral("私人性质"), this);
    chk_private->setObjectName(QStringLiteral("chk_private"));
    placeTwips(chk_private, kBoxLeft[1], kRowTop[6] + 60, 1095, 210);
    m_fields << chk_private;

    // Lets eventFilter see the focus changes of both amounts before the boxes handle them.
    for (QLineEdit* amount : {txt_revenue1, txt_revenue2})
        amount->installEventFilter(this);

    // Kept out of m_fields on purpose: FirstShow would otherwise open the tag list together with
    // the fields.
    Lst_tag = new QListWidget(this);
    Lst_tag->setObjectName(QStringLiteral("Lst_tag"));
    placeTwips(Lst_tag, 8205, 450, 3975, 1830);
    // The two functions are evaluated when called, not now. The current opportunity changes with
    // each record shown, and the tag label gets its caption only after construction.
    m_tags = new TagPicker(
        txt_tag, Lst_tag, img_tag, QStringLiteral("opp"), QStringLiteral("tag"),
        QStringLiteral("Opportunity Detail "), [] { return g_CurOppID == 0; },
        [this] { return g_OppCaption + QStringLiteral("的") + lbl_tag->text(); }, this);
    setTagPicker(m_tags);

    // Explicitly hidden children stay hidden when the form itself is shown, until FirstShow
    // reveals them.
    for (QWidget* w : m_fields)
        w->hide();
}

form_opp_detail::~form_opp_detail() = default;

// Ties the label to its list column through captionFrom; the text is applied when InitInterface
// calls applyCaptions. The form owns the label, and m_fields only groups it.
QLabel* form_opp_detail::fieldLabel(const char* name, const char* field, int left, int top) {
    auto* label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    placeTwips(label, left, top + 30, 1080, 255);
    captionFrom(label, QLatin1String(field));
    m_fields << label;
    return label;
}

// A maxLength of 0 or less leaves the box without a limit; read-only and disabled states are set
// by the constructor afterwards.
QLineEdit* form_opp_detail::textBox(const char* name, int left, int top, int width, int maxLength) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        ui::limitCharacters(box, maxLength);
    placeTwips(box, left, top, width, 315);
    m_fields << box;
    return box;
}

// Creates an editable combo whose typed text never becomes a list item. With an option name it is
// attached to that pick list of "opp"; with null the caller must see to the items.
QComboBox* form_opp_detail::optionCombo(const char* name, const char* option, int left, int top) {
    auto* combo = new QComboBox(this);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    placeTwips(combo, left, top, kBoxWidth, 315);
    if (option)
        attachOptionCombo(combo, QStringLiteral("opp"), QLatin1String(option));
    m_fields << combo;
    return combo;
}

// Reveals the fields before InitInterface runs. The tag list is not among them and is closed
// there.
void form_opp_detail::FirstShow() {
    reportIn(QStringLiteral("ShowForm"), [this] {
        for (QWidget* w : m_fields)
            w->show();
        InitInterface();
    });
}

void form_opp_detail::InitInterface() {
    reportIn(QStringLiteral("InitInterface"), [this] {
        // Both tag flags are cleared and the list is closed together, so the picker starts from a
        // closed state whenever the interface is set up again.
        m_tags->bTagClkFlag = 0;
        m_tags->bTagMouseFlag = 0;
        m_tags->hideList();
        applyCaptions();
        // The one combo that optionCombo did not attach to a pick list, so its items are loaded
        // here.
        InitSelectComboBox(cbo_probability, QStringLiteral("opp"), QStringLiteral("Probability"));
    });
}

bool form_opp_detail::ShowOpportunity(qint32 ID, const QString& pE_Email) {
    bool read = true;
    reportIn(QStringLiteral("ShowOpportunity"), [&] {
        // Read into a copy: a record that cannot be read leaves the one shown.
        records::Opportunity loaded = oppObj;
        if (!loaded.InitOpportunity(ID, pE_Email)) {
            read = false;
            return;
        }
        // From here on the load has succeeded. Until this point neither oppObj, the boxes nor the
        // current-opportunity globals have changed.
        oppObj = std::move(loaded);
        const records::Opportunity& o = oppObj;
        ui::showText(txt_opportunity, o.Subject);
        ui::showText(rtxt_description, o.Description);
        // Amounts as their plain text: no currency sign, no digit grouping, no float noise.
        ui::showText(txt_revenue1, Variant::currencyUnits(o.ESale.units).str());
        ui::showText(txt_revenue2, Variant::currencyUnits(o.Sale.units).str());
        ui::showText(cbo_stage, o.Phase);
        // The number gets a percent sign for display, so 50 is shown as "50%".
        ui::showText(cbo_probability, QString::number(o.Probability) + u'%');
        ui::showText(cbo_importance, o.Important);
        ui::showText(cbo_type, o.OppType);
        ui::showText(cbo_industry, o.Industry);
        ui::showText(cbo_region, o.Province);
        ui::showText(txt_date_create, vdate::generalDate(o.CreateDate));
        // Only the date part goes to the editor; a time of day in DieDate is not shown.
        ui::showDate(DT_date_end, o.DieDate.date());
        ui::showText(txt_date_recent, vdate::generalDate(o.RCDate));
        ui::showText(txt_tag, o.Tag);
        // Any nonzero value counts as private.
        chk_private->setChecked(o.iPrivate != 0);
        // Id and e-mail together identify the current opportunity, so they are set as a pair. An
        // id of 0 stands for the empty opportunity, which the tag picker's test looks for.
        g_CurOppID = ID;
        g_CurOppEmail = pE_Email;
        g_CurOppName = o.Subject;
        showRecordState(ID, pE_Email, o.MyComments);
    });
    return read;
}

// A press that reaches the form itself closes the open tag list; presses that a child widget
// accepts do not come here. The base class still gets the event.
void form_opp_detail::mousePressEvent(QMouseEvent* event) {
    m_tags->hideList();
    RecordDetailForm::mousePressEvent(event);
}

bool form_opp_detail::eventFilter(QObject* watched, QEvent* event) {
    // The cast gives null for anything but a line edit, and such objects go on to the base class.
    auto* amount = qobject_cast<QLineEdit*>(watched);
    if (amount && (amount == txt_revenue1 || amount == txt_revenue2)) {
        // Only the first amount selects its text on entry. The length is that of the trimmed text,
        // so "1200" followed by a blank selects the four digits.
        if (event->type() == QEvent::FocusIn && amount == txt_revenue1) {
            // After the box's own focus handling, which would replace the selection.
            QMetaObject::invokeMethod(
                txt_revenue1,
                [box = txt_revenue1] { box->setSelection(0, int(box->text().trimmed().size())); },
                Qt::QueuedConnection);
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the window is no leaving of the box.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Text that CheckNumber rejects brings the focus back to the same box. Switching
            // windows or opening a popup, such as the box's context menu, skips the check, so
            // neither is interrupted by it.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                !CheckNumber(amount->text()))
                amount->setFocus(Qt::OtherFocusReason);
        }
        // False passes the event on, so the box still does its own focus handling.
        return false;
    }
    // The base class may watch objects of its own, so everything but the two amounts must reach
    // its filter.
    return RecordDetailForm::eventFilter(watched, event);
}
