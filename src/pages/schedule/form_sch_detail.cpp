/*
 * Lays out the fields of one schedule item and fills them from a Task record. The constructor
 * creates the controls on a two-column grid, View() sets the calendar in the left pane before the
 * base class opens the list, and ShowTask() loads an item, copies it into the controls and makes
 * it the current one through the g_CurTas globals. The repeat flag decides whether the cycle and
 * closing date are enabled, and the event filter checks the cost when the focus leaves its box.
 */
#include "pages/schedule/form_sch_detail.h"

#include "core/dialogparts.h"
#include "core/errorreport.h"
#include "core/global.h"
#include "core/pageregistry.h"
#include "pages/common/boxes/recordbox.h"
#include "pages/schedule/form_sch_left.h"
#include "platform/db/variant.h"
#include "platform/ui/editboxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace {

// The values are matched to the members of DetailFormDef by position alone, so their order has to
// follow that declaration. The four link names and the four left edges after them belong together
// pairwise.
DetailFormDef scheduleDetailDef() {
    DetailFormDef s{Kind::Task,
                    QStringLiteral("Schedule Detail  "),
                    12600,
                    4410,
                    {"lbl_movefirst", "lbl_moveprevious", "lbl_movenext", "lbl_MoveEnd"},
                    {9450, 10170, 10890, 11610},
                    4080,
                    QRect(6480, 4080, 1935, 255),
                    "img_task",
                    QStringLiteral("schedule"),
                    QRect(240, 3990, 300, 300),
                    QRect(675, 4065, 1830, 255),
                    QStringLiteral("sch")};
    return s;
}

// Two columns of fields right of the description: label and box each, a label with room for five
// characters ("重复截止：").
constexpr int kLabelLeft[] = {6360, 9450};
constexpr int kBoxLeft[] = {7425, 10515};
// 7425 - 6360 - 15 = 1050 twips, which leaves a gap of 15 before the box. The second column has
// the same distance (10515 - 9450), so one width serves both.
constexpr int kLabelWidth = kBoxLeft[0] - kLabelLeft[0] - 15;
// Rows are 435 apart and the boxes 315 high, which leaves 120 between them. Labels and check boxes
// sit 30 lower than their row to line up with the text in the boxes.
constexpr int kRowTop[] = {105, 540, 975, 1410, 1845, 2280};

} // namespace

form_sch_detail::form_sch_detail(QWidget* parent)
    : RecordDetailForm(parent, scheduleDetailDef()) {
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // Without this a child widget does not paint its own background, and the white set in the
    // palette would not show.
    setAutoFillBackground(true);

    lbl_subject = fieldLabel("lbl_subject", "tas_subject", 240, kRowTop[0] + 30);
    txt_subject = textBox("txt_subject", 1230, kRowTop[0], 5040, 315, 255);
    rtxt_description = new QTextEdit(this);
    rtxt_description->setObjectName(QStringLiteral("rtxt_description"));
    // Pasted text loses its formatting, so the description stays plain text.
    rtxt_description->setAcceptRichText(false);
    placeTwips(rtxt_description, 240, 540, 6030, 3300);
    addField(rtxt_description);

    lbl_date = fieldLabel("lbl_date", "tas_date", kLabelLeft[0], kRowTop[0] + 30, kLabelWidth);
    DT_date = datePicker("DT_date", kBoxLeft[0], kRowTop[0]);
    lbl_time = fieldLabel("lbl_time", "tas_time", kLabelLeft[1], kRowTop[0] + 30, kLabelWidth);
    cbo_time = new QComboBox(this);
    cbo_time->setObjectName(QStringLiteral("cbo_time"));
    cbo_time->setEditable(true);
    // Enter in an editable combo would otherwise add the typed text to the pick list.
    cbo_time->setInsertPolicy(QComboBox::NoInsert);
    placeTwips(cbo_time, kBoxLeft[1], kRowTop[0], 1935, 315);
    addField(cbo_time);

    lbl_importance =
        fieldLabel("lbl_importance", "tas_important", kLabelLeft[0], kRowTop[1] + 30, kLabelWidth);
    cbo_importance = optionCombo("cbo_importance", "importance", kBoxLeft[0], kRowTop[1]);
    lbl_outlay =
        fieldLabel("lbl_outlay", "tas_outlay", kLabelLeft[1], kRowTop[1] + 30, kLabelWidth);
    txt_outlay = textBox("txt_outlay", kBoxLeft[1], kRowTop[1], 1935, 315, 0);
    // Brings the box's focus events to eventFilter(), where the number is checked.
    txt_outlay->installEventFilter(this);

    lbl_tag = fieldLabel("lbl_tag", "tas_tag", kLabelLeft[0], kRowTop[2] + 30, kLabelWidth);
    cbo_tag = optionCombo("cbo_tag", "tag", kBoxLeft[0], kRowTop[2]);
    lbl_type = fieldLabel("lbl_type", "tas_type", kLabelLeft[1], kRowTop[2] + 30, kLabelWidth);
    cbo_type = optionCombo("cbo_type", "type", kBoxLeft[1], kRowTop[2]);

    chk_remind = checkBox("chk_remind", QStringLiteral("提醒"), kLabelLeft[0], kRowTop[3], 900);
    chk_close = checkBox("chk_close", QStringLiteral("完成"), kBoxLeft[0], kRowTop[3], 900);
    chk_private =
        checkBox("chk_private", QStringLiteral("私有"), kBoxLeft[0] + 1035, kRowTop[3], 900);
    chk_repeat =
        checkBox("chk_repeat", QStringLiteral("重复执行的日程"), kLabelLeft[0], kRowTop[4], 2400);
    // clicked comes from the user's action and not from setChecked(), so code that sets the box
    // has to call repeatShown() itself, as ShowTask() does.
    connect(chk_repeat, &QCheckBox::clicked, this, [this](bool on) { repeatShown(on); });

    lbl_repeat = fieldLabel("lbl_repeat", "tas_cycle", kLabelLeft[0], kRowTop[5] + 30, kLabelWidth);
    cbo_repeat = new QComboBox(this);
    cbo_repeat->setObjectName(QStringLiteral("cbo_repeat"));
    cbo_repeat->setEditable(true);
    cbo_repeat->setInsertPolicy(QComboBox::NoInsert);
    // The cycle is shown, never typed over.
    cbo_repeat->lineEdit()->setReadOnly(true);
    placeTwips(cbo_repeat, kBoxLeft[0], kRowTop[5], 1935, 315);
    addField(cbo_repeat);
    lbl_date_close =
        fieldLabel("lbl_date_close", "tas_closedate", kLabelLeft[1], kRowTop[5] + 30, kLabelWidth);
    DT_date_close = datePicker("DT_date_close", kBoxLeft[1], kRowTop[5]);

    // A repetition never closes before it starts; one without a closing date keeps none.
    connect(DT_date, &QDateEdit::dateChanged, this, [this](const QDate& start) {
        // With a closing date of 5 May, moving the start to 10 May moves the closing date to 10
        // May as well; a start of 3 May leaves it alone.
        if (!ui::showsNoDate(DT_date_close) && DT_date_close->date() < start)
            DT_date_close->setDate(start);
    });
}

QDateEdit* form_sch_detail::datePicker(const char* name, int left, int top) {
    auto* picker = new QDateEdit(this);
    picker->setObjectName(QLatin1String(name));
    picker->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    picker->setCalendarPopup(true);
    placeTwips(picker, left, top, 1935, 315);
    addField(picker);
    return picker;
}

QCheckBox* form_sch_detail::checkBox(const char* name, const QString& text, int left, int top,
                                     int width) {
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QLatin1String(name));
    placeTwips(box, left, top + 30, width, 255);
    addField(box);
    return box;
}

// The cycle is a count of days used as a code: just these four values have a text of their own.
// Any other, such as 0 or 14, reads as not repeating.
QString form_sch_detail::CycleText(int cycle) {
    switch (cycle) {
    case 1:
        return QStringLiteral("每天");
    case 7:
        return QStringLiteral("每周");
    case 30:
        return QStringLiteral("每月");
    case 365:
        return QStringLiteral("每年");
    default:
        return QStringLiteral("不重复");
    }
}

void form_sch_detail::View(const QString& pStrCondition, int pRecordID, const QDateTime& pDate,
                           int pRelatedPage) {
    reportIn(QStringLiteral("View"), [&] {
        // The cast gives null when the pane is not there or is of another class; the calendar is
        // then skipped and the item is still shown.
        if (auto* left = dynamic_cast<form_sch_left*>(pageForms().form(FormId::form_sch_left))) {
            left->SetCalendarDate(pDate.date());
            left->Set_NameList(g_PageNo);
        }
    });
    RecordDetailForm::View(pStrCondition, pRecordID, pDate, pRelatedPage);
}

void form_sch_detail::FirstShow() {
    revealFields();
    InitInterface();
}

void form_sch_detail::InitInterface() {
    reportIn(QStringLiteral("InitInterface"), [this] { applyCaptions(); });
}

// Only enables or disables the two controls. Their values stay, so ticking the box again brings
// back the same cycle and closing date.
void form_sch_detail::repeatShown(bool repeats) {
    cbo_repeat->setEnabled(repeats);
    DT_date_close->setEnabled(repeats);
}

bool form_sch_detail::ShowTask(qint32 ID, const QString& pE_Email) {
    bool read = true;
    reportIn(QStringLiteral("ShowTask"), [&] {
        // Read into a copy: a record that cannot be read leaves the one shown.
        records::Task loaded = tasObj;
        if (!loaded.InitTask(ID, pE_Email)) {
            // The return below leaves just the lambda, so the failure is carried out in `read`.
            // The fields and the g_CurTas globals have not been touched at this point.
            read = false;
            return;
        }
        tasObj = std::move(loaded);
        // Refers to the member and not to `loaded`, whose contents have just been moved away.
        const records::Task& t = tasObj;
        ui::showText(txt_subject, t.Subject);
        ui::showText(rtxt_description, t.Description);
        ui::showDate(DT_date, t.TaskDate.date());
        ui::showText(cbo_time, vdate::hourMinute(t.TaskTime.time()));
        ui::showText(cbo_importance, t.Important);
        ui::showText(cbo_tag, t.Tag);
        ui::showText(cbo_type, t.TaskType);
        ui::showText(txt_outlay, boxes::currencyText(t.Outlay.units));
        // Only the value 1 ticks a box.
        chk_remind->setChecked(t.Remind == 1);
        chk_close->setChecked(t.Closed == 1);
        chk_private->setChecked(t.iPrivate == 1);
        chk_repeat->setChecked(t.Again == 1);
        ui::showText(cbo_repeat, CycleText(t.Cycle));
        // Has to come after DT_date: a new start date can push the closing date still shown from
        // the previous item, and this line then replaces it with the item's own.
        ui::showDate(DT_date_close, t.CloseDate.date());
        // setChecked() sends no clicked signal, so the two repeat controls are matched to the flag
        // here.
        repeatShown(chk_repeat->isChecked());
        g_CurTasID = ID;
        g_CurTasEmail = pE_Email;
        g_CurTasName = t.Subject;
        showRecordState(ID, pE_Email, t.MyComments);
    });
    return read;
}

// Returning false lets the control handle the event itself as well. Events of the cost box end
// here and never reach the base class's filter.
bool form_sch_detail::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txt_outlay) {
        if (event->type() == QEvent::FocusOut) {
            // Leaving the window is no leaving of the box.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                !CheckNumber(txt_outlay->text()))
                txt_outlay->setFocus(Qt::OtherFocusReason);
        }
        return false;
    }
    // The pick lists fill on focus; the text shown stays as it is when the focus leaves.
    if (event->type() == QEvent::FocusOut)
        return false;
    return RecordDetailForm::eventFilter(watched, event);
}
