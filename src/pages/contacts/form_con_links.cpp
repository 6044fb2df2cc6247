// The contact detail form's links away from the page and its pop-up number frames.
#include "core/dispatcher.h"
#include "core/global.h"
#include "core/pagehistory.h"
#include "core/pagenumbers.h"
#include "pages/common/tagpicker.h"
#include "pages/contacts/form_con_detail.h"
#include "platform/db/dialect.h"
#include "platform/ui/addresses.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>

void form_con_detail::OpenAccount() {
    if (g_CurConAccID == 0)
        return; // no contact shown, or a contact without an account
    // The account of the shown contact's own member: another member's account may share its id.
    const QString email = shownId() != 0 ? shownEmail() : g_CurConEmail;
    const QString condition = QStringLiteral("  WHERE acc_id = ") + QString::number(g_CurConAccID) +
                              QStringLiteral(" AND acc_e_email = ") + sql::quote(email);
    G_VIEW(view_mode::Record, page::AccDetail, condition, g_CurConAccID, TodayDate(), -1,
           g_SelectScope, g_SelectEmail);
}

void form_con_detail::SearchName() {
    ui::OpenAddress(ui::SearchAddress(g_SearchUrl, txt_name->text()), window());
}

void form_con_detail::SearchAccountAddress() {
    ui::OpenAddress(ui::SearchAddress(g_MapUrl, txt_address1->text()), window());
}

void form_con_detail::SearchHomeAddress() {
    ui::OpenAddress(ui::SearchAddress(g_MapUrl, txt_address2->text()), window());
}

void form_con_detail::VisitAccountWeb() {
    ui::OpenAddress(ui::WebAddress(txt_account_web->text()), window());
}

void form_con_detail::VisitPersonalWeb() {
    ui::OpenAddress(ui::WebAddress(txt_personal_web->text()), window());
}

void form_con_detail::SendMail(int which) {
    const QLineEdit* box = which == 3 ? txt_email3 : which == 2 ? txt_email2 : txt_email1;
    ui::OpenAddress(ui::MailAddress(box->text()), window());
}

void form_con_detail::TogglePopup(Popup popup) {
    QGroupBox* frame = m_frames[popup];
    if (!frame->isHidden()) {
        frame->hide();
        return;
    }
    // Just below the row of the first number that the frame continues, from just left of the
    // labels of its column, so that no label of the rows it covers peeks out (pixels).
    static const QPoint kOpenAt[] = {{225, 80}, {8, 104}, {225, 104}, {8, 128}, {225, 128}};
    for (QGroupBox* other : m_frames)
        if (other != frame)
            other->hide();
    frame->raise();
    frame->move(kOpenAt[popup]);
    frame->show();
}

void form_con_detail::ClosePopups() {
    for (QGroupBox* frame : m_frames)
        frame->hide();
    m_tags->hideList();
}

void form_con_detail::mousePressEvent(QMouseEvent* event) {
    // Only the form's own background closes the frames, not a click on one of its controls
    // that the control passed on.
    if (!childAt(event->position().toPoint()))
        ClosePopups();
    RecordDetailForm::mousePressEvent(event);
}

bool form_con_detail::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        for (QGroupBox* frame : m_frames) {
            if (watched == frame &&
                !frame->childAt(static_cast<QMouseEvent*>(event)->position().toPoint())) {
                frame->hide();
                return true;
            }
        }
    }
    return RecordDetailForm::eventFilter(watched, event);
}
