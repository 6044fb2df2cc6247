// The keyword box of the top bars on screen: its hint and the focus, what Enter searches, and a
// page switch while the box holds the focus.
#include "pages_fixture.h"

#include "home/form_index.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

class TopBarSearchTest : public AccountPagesTest {
protected:
    TopBarSearchTest() {
        // On screen and active, so that focus changes are the real ones.
        host.show();
        QApplication::setActiveWindow(&host);
        // As the main window does: every page form first, in the dispatcher's order, so that
        // the tab chain runs through the forms as in the program.
        HideAllForms();
        show(12);
    }

    QComboBox& box() { return *top().cbo_search; }
    // A key pressed while the box has the focus (the box passes it on to its line).
    void press(Qt::Key key, const QString& text = {}) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(QApplication::focusWidget(), &e);
    }
    void type(const QString& text) {
        for (QChar c : text)
            press(Qt::Key_unknown, QString(c));
    }
    void clickIntoBox() { box().setFocus(Qt::MouseFocusReason); }
    // The focus goes to another control of the page.
    void leaveBox() { list().findChild<QWidget*>(QStringLiteral("Cbo_Operation"))->setFocus(); }
    void searchTyped(const QString& text) {
        clickIntoBox();
        type(text);
        press(Qt::Key_Return);
    }
    QStringList items() {
        QStringList out;
        for (int i = 0; i < box().count(); ++i)
            out << box().itemText(i);
        return out;
    }

    const QString hint = listpages::TopBarForm::kSearchHint;
};

TEST_F(TopBarSearchTest, TheHintMakesWayWhileTheBoxHasTheFocus) {
    EXPECT_FALSE(box().hasFocus());
    EXPECT_EQ(box().currentText(), hint);
    searchTyped(QStringLiteral("北京")); // the list now has an item to drop down
    leaveBox();
    EXPECT_EQ(box().currentText(), hint);

    clickIntoBox();
    EXPECT_EQ(box().currentText(), QString());
    type(QStringLiteral("浙江"));
    EXPECT_EQ(box().currentText(), QStringLiteral("浙江"));
    leaveBox();
    EXPECT_EQ(box().currentText(), hint);

    // Typed brackets and quotes never enter the box; Escape empties it.
    clickIntoBox();
    type(QStringLiteral("[a]'b"));
    EXPECT_EQ(box().currentText(), QStringLiteral("ab"));
    press(Qt::Key_Escape);
    EXPECT_EQ(box().currentText(), QString());

    // The box's own list and another window take the focus for a while: no leaving.
    type(QStringLiteral("c"));
    box().showPopup();
    // On X11 the list's first opening also takes the focus from the box with no popup reason.
    QFocusEvent intoList(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(&box(), &intoList);
    EXPECT_EQ(box().currentText(), QStringLiteral("c"));
    box().hidePopup();
    EXPECT_TRUE(box().hasFocus());
    EXPECT_EQ(box().currentText(), QStringLiteral("c"));
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QApplication::setActiveWindow(&host);
    EXPECT_EQ(box().currentText(), QStringLiteral("c"));
}

TEST_F(TopBarSearchTest, APageSwitchPassesNoFocusToTheBox) {
    // The home page's keyword box holds the focus when an account page replaces it.
    G_VIEW(view_mode::Record, 1, QString(), 0, TodayDate(), 0, 0, QString());
    auto* home = dynamic_cast<form_index*>(pageForms().form(FormId::form_index));
    ASSERT_TRUE(home);
    home->txt_search->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(home->txt_search->hasFocus());

    show(12);
    EXPECT_FALSE(box().hasFocus());
    EXPECT_EQ(box().currentText(), hint);
}

TEST_F(TopBarSearchTest, EnterSearchesExactlyWhatWasTyped) {
    searchTyped(QStringLiteral("北京华"));
    EXPECT_EQ(listed(), QStringList({kAnna + "/1"}));
    // The list offers the earlier keyword but does not complete "北" to it.
    searchTyped(QStringLiteral("北"));
    EXPECT_EQ(box().currentText(), QStringLiteral("北"));
    EXPECT_EQ(box().lineEdit()->selectedText(), QStringLiteral("北")); // selected after Enter
    EXPECT_EQ(listed(), QStringList({kAnna + "/1", kBob + "/2"}));
    EXPECT_EQ(items(), QStringList({"北京华", "北"}));
    // A pick from the list searches the picked keyword.
    box().setCurrentIndex(0);
    Q_EMIT box().activated(0);
    EXPECT_EQ(listed(), QStringList({kAnna + "/1"}));
}

// The dispatcher's page switch while the box holds the focus after a search: hiding the bar
// takes the focus from the box, and that must not run a search of its own in the middle of the
// switch (which left the new page blank).
TEST_F(TopBarSearchTest, APageSwitchAfterASearchShowsTheNewPageAndRunsNoSearch) {
    searchTyped(QStringLiteral("北京"));
    searchTyped(QStringLiteral("华联")); // now the box's text is an item other than its current one
    ASSERT_TRUE(box().hasFocus());
    const QStringList searched = listed();

    G_VIEW(view_mode::Record, 1, QString(), 0, TodayDate(), 0, 0, QString());
    EXPECT_EQ(g_PageNo, 1);
    auto* home = dynamic_cast<QWidget*>(pageForms().form(FormId::form_index));
    EXPECT_TRUE(home->isVisible());
    for (FormId id : {FormId::form_acc_top, FormId::form_acc_left, FormId::form_acc_all}) {
        EXPECT_FALSE(dynamic_cast<QWidget*>(pageForms().form(id))->isVisible())
            << FormName(id).toStdString();
        EXPECT_FALSE(pageForms().form(id)->bShown) << FormName(id).toStdString();
    }
    EXPECT_EQ(listed(), searched);
    EXPECT_EQ(box().currentText(), hint);
    EXPECT_TRUE(reportTags().isEmpty());
}

} // namespace
