#include "platform/text/characters.h"
#include "platform/ui/editboxes.h"

#include <QDateEdit>
#include <QLineEdit>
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " units " + std::to_string(c.units));
        EXPECT_EQ(text::firstUnits(c.text, c.units), c.first);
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

} // namespace
