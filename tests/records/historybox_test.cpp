/*
 * Sends key events to the history text boxes of three record boxes and checks what is left of the
 * text. Each case sets the text afresh, puts the caret at the start or selects everything, presses
 * Delete with one modifier and compares the whole text. The events go straight to the widget, so
 * no window has to be shown or focused.
 */
#include "pages/common/boxes/accountbox.h"
#include "pages/common/boxes/contactbox.h"
#include "pages/common/boxes/opportunitybox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <memory>

using namespace boxes;

namespace {

// Lines end in a bare \n because toPlainText gives them back that way, so the texts can be
// compared as they are.
const QString kHistory =
    QStringLiteral("2007-4-11,9:30,拜访\n签合同\n带报价单\n===================\n\n");

// sendEvent returns only after the widget has handled the event, so callers can check the text at
// once.
void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(w, &up);
}

// The history box of every record box that has one keeps its text whatever Delete is pressed
// with, the caret at the start or the whole text selected; keys that move the caret still work.
TEST(HistoryBoxes, DeleteNeverRemovesTheHistory) {
    auto account = std::make_unique<AccountBox>();
    auto contact = std::make_unique<ContactBox>();
    auto opportunity = std::make_unique<OpportunityBox>();
    QTextEdit* histories[] = {account->rtxt_acc_sch, contact->rtxt_con_sch,
                              opportunity->rtxt_opp_sch};
    // In an editable QTextEdit these usually differ: Delete removes a character or the selection,
    // Shift+Delete cuts, Ctrl+Delete removes to the end of the word.
    const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ShiftModifier,
                                               Qt::ControlModifier};
    for (QTextEdit* history : histories) {
        const std::string name = history->objectName().toStdString();
        for (const bool selectAll : {false, true}) {
            for (const Qt::KeyboardModifiers m : modifiers) {
                history->setPlainText(kHistory);
                history->moveCursor(QTextCursor::Start);
                if (selectAll)
                    history->selectAll();
                press(history, Qt::Key_Delete, m);
                EXPECT_EQ(history->toPlainText(), kHistory)
                    << name << " selectAll " << selectAll << " modifiers " << int(m);
            }
        }
        // Also drops the selection left by the last case. A box that swallowed every key would
        // pass the loop above but fail here.
        history->moveCursor(QTextCursor::Start);
        press(history, Qt::Key_End);
        EXPECT_GT(history->textCursor().position(), 0) << name;
    }
}

} // namespace
