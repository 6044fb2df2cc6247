#include "platform/text/characters.h"
#include "platform/ui/editboxes.h"
#include "support/fakes.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Texts that hold characters of more than one UTF-16 unit.
const QString kEmoji = QStringLiteral("日程😀🎉");                       // 4 characters, 6 units
const QString kFamily = QStringLiteral("👨\u200D👩\u200D👧");             // one character, 8 units
const QString kFlag = QStringLiteral("🇨🇳");                            // one character, 4 units
const QString kAccent = QStringLiteral("e\u0301");                     // one character, 2 units
const QString kBeyondBmp = QString::fromUcs4(U"\U00020000\U00020001"); // two CJK of plane 2

bool endsWhole(const QString& text) {
    return text.isEmpty() || !text.back().isHighSurrogate();
}

TEST(Characters, CountAndCutBetweenCharacters) {
    struct Case {
        QString text;
        qsizetype count;
        qsizetype limit;
        QString first; // the first `limit` characters
    };
    const Case cases[] = {
        {QString(), 0, 5, QString()},
        {QStringLiteral("abcdef"), 6, 5, QStringLiteral("abcde")},
        {QStringLiteral("abcde"), 5, 5, QStringLiteral("abcde")},               // exactly the limit
        {QStringLiteral("重要的联系人们"), 7, 5, QStringLiteral("重要的联系")}, // one unit each
        {kEmoji, 4, 5, kEmoji},
        {kEmoji, 4, 3, QStringLiteral("日程😀")}, // cut before the pair, not through it
        {kEmoji + QStringLiteral("好啊"), 6, 5, kEmoji + QStringLiteral("好")}, // one over
        {QStringLiteral("😀😀😀😀😀😀"), 6, 5, QStringLiteral("😀😀😀😀😀")},
        {kBeyondBmp + u'x', 3, 1, kBeyondBmp.left(2)},
        {u'a' + kFamily + u'b', 3, 2, u'a' + kFamily},
        {kFlag + kFlag, 2, 1, kFlag},
        {kAccent + kAccent + u'x', 3, 2, kAccent + kAccent},
        {QStringLiteral("a\r\nb"), 3, 2, QStringLiteral("a\r\n")}, // a line break is one
        {QStringLiteral("abc"), 3, 0, QString()},
        // A flag after an emoji is one character, never a lone regional indicator.
        {QStringLiteral("日程安🎉🇨🇳"), 5, 5, QStringLiteral("日程安🎉🇨🇳")},
        {QStringLiteral("日程安🎉🇨🇳"), 5, 4, QStringLiteral("日程安🎉")},
        {QStringLiteral("12345678😀🇨🇳"), 10, 10, QStringLiteral("12345678😀🇨🇳")},
        {QStringLiteral("12345678😀🇨🇳"), 10, 9, QStringLiteral("12345678😀")},
        {QStringLiteral("abc🎉🇨🇳"), 5, 4, QStringLiteral("abc🎉")},
        {QStringLiteral("🎉🇨🇳🇨🇳"), 3, 2, QStringLiteral("🎉🇨🇳")},
        {QString(47, u'a') + QStringLiteral("😀🇨🇳b"), 50, 50,
         QString(47, u'a') + QStringLiteral("😀🇨🇳b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " limit " + std::to_string(c.limit));
        EXPECT_EQ(text::characterCount(c.text), c.count);
        EXPECT_EQ(text::firstCharacters(c.text, c.limit), c.first);
    }
}

// A limit in UTF-16 units (a storage size) keeps the longest beginning that fits and ends
// between two characters.
TEST(Characters, FirstUnitsNeverEndsInsideACharacter) {
    struct Case {
        QString text;
        qsizetype units;
        QString first;
    };
    const Case cases[] = {
        {QStringLiteral("abcdef"), 4, QStringLiteral("abcd")},
        {QStringLiteral("abc"), 3, QStringLiteral("abc")},
        {kEmoji, 6, kEmoji},
        {kEmoji, 5, QStringLiteral("日程😀")}, // the last pair does not fit whole
        {kEmoji, 3, QStringLiteral("日程")},  // nor the first
        {kFamily + u'x', 7, QString()},       // the joined emoji goes whole or not at all
        {kAccent + u'x', 1, QString()},
        {kEmoji, 0, QString()},
        {QStringLiteral("日程安🎉🇨🇳"), 9, QStringLiteral("日程安🎉🇨🇳")},
        {QStringLiteral("日程安🎉🇨🇳!"), 8,
         QStringLiteral("日程安🎉")}, // the flag whole or not at all
        {QStringLiteral("日程安🎉🇨🇳!"), 7, QStringLiteral("日程安🎉")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " units " + std::to_string(c.units));
        EXPECT_EQ(text::firstUnits(c.text, c.units), c.first);
    }
}

// Stepping back over characters from a position; a part of one before it counts as one.
TEST(Characters, CharactersBeforeAPosition) {
    const QString text = QStringLiteral("日程😀🎉🇨🇳x"); // units: 日 程 😀 🎉 🇨🇳 x at 0 1 2 4 6 10
    struct Case {
        qsizetype position;
        qsizetype count;
        qsizetype before;
    };
    const Case cases[] = {
        {11, 1, 10}, {11, 2, 6}, {10, 2, 4}, {11, 3, 4}, {5, 1, 4}, // 5: inside 🎉
        {8, 1, 6},   {4, 2, 1},  {2, 5, 0},  {0, 1, 0},  {11, 0, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + " back " + std::to_string(c.count));
        EXPECT_EQ(text::charactersBefore(text, c.position, c.count), c.before);
    }
}

// A limited box takes what fits of any change, typed, pasted or set in code, and never keeps
// half a character; the cursor stays after what it took.
TEST(EditBoxes, LimitedBoxTakesWholeCharacters) {
    QLineEdit box;
    ui::limitCharacters(&box, 5);
    struct Case {
        QString before;
        int cursor; // where the insertion goes
        QString inserted;
        QString after;
        int cursorAfter;
    };
    const Case cases[] = {
        {QString(), 0, kEmoji, kEmoji, 6},
        {QString(), 0, kEmoji + QStringLiteral("好啊"), kEmoji + QStringLiteral("好"), 7},
        {QStringLiteral("abcd"), 4, QStringLiteral("😀🎉"), QStringLiteral("abcd😀"), 6},
        {QStringLiteral("abcd"), 2, QStringLiteral("😀🎉x"), QStringLiteral("ab😀cd"), 4},
        {QStringLiteral("日程😀🎉好"), 2, QStringLiteral("x"), QStringLiteral("日程😀🎉好"), 2},
        {QStringLiteral("abcd"), 4, kFamily, QStringLiteral("abcd") + kFamily, 12},
        {QStringLiteral("abcde"), 5, QStringLiteral("\u0301"), QStringLiteral("abcde\u0301"), 6},
        {QStringLiteral("123"), 3, QStringLiteral("😀🇨🇳9x"), QStringLiteral("123😀🇨🇳"), 9},
        {QStringLiteral("1234"), 4, QStringLiteral("🎉🇨🇳🇨🇳"), QStringLiteral("1234🎉"), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.toStdString() + " + " + c.inserted.toStdString());
        box.setText(c.before);
        box.setCursorPosition(c.cursor);
        box.insert(c.inserted);
        EXPECT_EQ(box.text(), c.after);
        EXPECT_EQ(box.cursorPosition(), c.cursorAfter);
    }

    // Set in code: cut at the end, as typing at the end would.
    box.setText(QStringLiteral("😀😀😀😀😀😀😀"));
    EXPECT_EQ(box.text(), QStringLiteral("😀😀😀😀😀"));
    box.setText(kBeyondBmp + kBeyondBmp + kBeyondBmp);
    EXPECT_EQ(box.text(), kBeyondBmp + kBeyondBmp + kBeyondBmp.left(2));
    EXPECT_TRUE(endsWhole(box.text()));
    EXPECT_TRUE(box.hasAcceptableInput());
}

// Showing a record's text leaves a box as setting the text does, whatever the user did in the box
// before: a box shown the same text again keeps no undo step of the record shown before it.
TEST(EditBoxes, ShowingATextLeavesTheBoxAsSettingItDoes) {
    const QString shown = QStringLiteral("重要客户");
    struct Case {
        const char* name;
        std::function<void(QLineEdit&)> before; // on a box showing `shown`, as set
        QString text;
    };
    const Case cases[] = {
        {"untouched", [](QLineEdit&) {}, shown},
        {"selected", [](QLineEdit& b) { b.selectAll(); }, shown},
        {"cursor moved", [](QLineEdit& b) { b.setCursorPosition(1); }, shown},
        {"typed into", [](QLineEdit& b) { b.insert(QStringLiteral("x")); }, shown},
        {"typed, then undone", [](QLineEdit& b) { b.insert(QStringLiteral("x")), b.undo(); },
         shown},
        {"another text", [](QLineEdit& b) { b.selectAll(); }, QStringLiteral("一般")},
        {"empty", [](QLineEdit&) {}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit set, showing;
        QComboBox combo;
        combo.setEditable(true);
        combo.addItems({shown, QStringLiteral("一般")});
        for (QLineEdit* box : {&set, &showing, combo.lineEdit()}) {
            box->setText(shown);
            c.before(*box);
        }
        set.setText(c.text);
        ui::showText(&showing, c.text);
        ui::showText(&combo, c.text);
        for (QLineEdit* box : {&showing, combo.lineEdit()}) {
            EXPECT_EQ(box->text(), set.text());
            EXPECT_EQ(box->cursorPosition(), set.cursorPosition());
            EXPECT_EQ(box->hasSelectedText(), set.hasSelectedText());
            EXPECT_EQ(box->isModified(), set.isModified());
            EXPECT_EQ(box->isUndoAvailable(), set.isUndoAvailable());
            EXPECT_EQ(box->isRedoAvailable(), set.isRedoAvailable());
        }
        EXPECT_EQ(combo.completer()->completionPrefix(), c.text);
    }

    // A text box: an empty one stays as it is only while it is untouched.
    const std::pair<const char*, std::function<void(QTextEdit&)>> edits[] = {
        {"untouched", [](QTextEdit&) {}},
        {"typed, then undone", [&](QTextEdit& b) { b.insertPlainText(shown), b.undo(); }},
        {"typed, then deleted",
         [&](QTextEdit& b) {
             b.insertPlainText(shown);
             QTextCursor all = b.textCursor();
             all.select(QTextCursor::Document);
             all.removeSelectedText();
         }},
    };
    for (const auto& [name, edit] : edits) {
        for (const QString& text : {QString(), shown}) {
            SCOPED_TRACE(std::string(name) + " then " + text.toStdString());
            QTextEdit set, showing;
            for (QTextEdit* box : {&set, &showing})
                edit(*box);
            set.setPlainText(text);
            ui::showText(&showing, text);
            EXPECT_EQ(showing.toPlainText(), text);
            EXPECT_EQ(showing.textCursor().position(), set.textCursor().position());
            EXPECT_FALSE(showing.textCursor().hasSelection());
            EXPECT_FALSE(showing.document()->isModified());
            EXPECT_FALSE(showing.document()->isUndoAvailable());
            EXPECT_FALSE(showing.document()->isRedoAvailable());
        }
    }

    // A combo without an edit line has no free text to show.
    QComboBox fixed;
    fixed.addItems({shown});
    ui::showText(&fixed, QStringLiteral("一般"));
    EXPECT_EQ(fixed.currentText(), shown);
}

TEST(EditBoxes, ADateNotStoredShowsAnEmptyPicker) {
    QDateEdit picker;
    picker.setDisplayFormat(QStringLiteral("yyyy-M-d"));
    ui::showDate(&picker, QDate(2007, 4, 5));
    EXPECT_EQ(picker.text(), QStringLiteral("2007-4-5"));
    EXPECT_FALSE(ui::showsNoDate(&picker));

    ui::showDate(&picker, QDate());
    EXPECT_TRUE(picker.text().trimmed().isEmpty());
    EXPECT_TRUE(ui::showsNoDate(&picker));

    // The next date shows again, also one at the picker's lowest.
    ui::showDate(&picker, picker.minimumDate());
    EXPECT_EQ(picker.date(), picker.minimumDate());
    EXPECT_FALSE(picker.text().trimmed().isEmpty());
    EXPECT_FALSE(ui::showsNoDate(&picker));
}

// An empty picker's calendar opens at today, not at the lowest date that stands for none, and the
// day picked there is the picker's date; leaving the calendar without a pick keeps it empty.
TEST(EditBoxes, AnEmptyPickersCalendarOpensAtToday) {
    FixedClock clock(QDateTime(QDate(2026, 7, 9), QTime(10, 0), Qt::UTC));
    QDateEdit picker;
    picker.setCalendarPopup(true);
    picker.setDisplayFormat(QStringLiteral("yyyy-M-d"));
    picker.resize(120, 24);
    picker.show();
    const auto openCalendar = [&picker]() -> QCalendarWidget* {
        QStyleOptionComboBox opt;
        opt.initFrom(&picker);
        opt.editable = true;
        opt.subControls = QStyle::SC_All;
        const QPointF arrow =
            picker.style()
                ->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, &picker)
                .center();
        QMouseEvent press(QEvent::MouseButtonPress, arrow, picker.mapToGlobal(arrow),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&picker, &press);
        QCalendarWidget* calendar = picker.calendarWidget();
        return calendar && calendar->window()->isVisible() ? calendar : nullptr;
    };

    ui::showDate(&picker, QDate());
    QCalendarWidget* calendar = openCalendar();
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 7, 9));
    EXPECT_EQ(calendar->yearShown(), 2026);
    EXPECT_EQ(calendar->monthShown(), 7);
    EXPECT_TRUE(ui::showsNoDate(&picker)); // opening picks nothing
    calendar->window()->hide();
    EXPECT_TRUE(ui::showsNoDate(&picker));
    EXPECT_TRUE(picker.text().trimmed().isEmpty());

    calendar = openCalendar();
    ASSERT_TRUE(calendar);
    calendar->setSelectedDate(QDate(2026, 7, 15)); // as a click or a key in the calendar does
    EXPECT_EQ(picker.date(), QDate(2026, 7, 15));
    EXPECT_EQ(picker.text(), QStringLiteral("2026-7-15"));
    calendar->window()->hide();

    // A picker showing a date opens its calendar at that date.
    ui::showDate(&picker, QDate(2007, 4, 5));
    calendar = openCalendar();
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->selectedDate(), QDate(2007, 4, 5));
    calendar->window()->hide();
}

} // namespace
