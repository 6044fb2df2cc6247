// Texts on several lines break between words or after punctuation, never inside a Chinese word.
#include "platform/text/linebreaks.h"
#include "platform/ui/wordwraplabel.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

QFont cjkFont() {
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPointSizeF(9.75);
    return font;
}

QString withoutSpaces(QString text) {
    return text.remove(u' ').remove(u'\n');
}

// Whether the line boundary `at` (the offset in `text` where a line begins) falls inside an
// occurrence of `word`.
bool cutsWord(const QString& text, qsizetype at, const QString& word) {
    for (qsizetype from = text.indexOf(word); from >= 0; from = text.indexOf(word, from + 1)) {
        if (from < at && at < from + word.size())
            return true;
    }
    return false;
}

// Every text laid out at every width from twelve characters, a narrow label's, to its whole
// length: nothing lost, every line fits, no line cuts one of the text's words, none starts with
// closing punctuation or ends with opening punctuation.
TEST(LineBreaks, LinesBreakBetweenWordsAtEveryWidth) {
    const struct {
        QString text;
        QStringList words;
    } cases[] = {
        {QStringLiteral("您可以有多种查询统计方式：通过下面的日期相关的统计查询； "
                        "首页右上角的关键字搜索查询； 每个管理对象左边的分类统计查询。"),
         {QStringLiteral("关键字"), QStringLiteral("查询"), QStringLiteral("统计"),
          QStringLiteral("首页"), QStringLiteral("右上角"), QStringLiteral("分类")}},
        {QStringLiteral(
             "一般指某种项目、任务、需要长期跟踪的事件，可以显示成“项目”、“任务”、“销售项目”"
             "、“市场活动”等，因为这个对象涉及起始、结束日期，和相关的费用，进展程度，也可以"
             "表示为处于执行阶段的“订单”、“协议约定”等。"),
         {QStringLiteral("市场活动"), QStringLiteral("协议约定"), QStringLiteral("订单"),
          QStringLiteral("协议"), QStringLiteral("约定"), QStringLiteral("跟踪")}},
        {QStringLiteral("就是电子文件，常表示为“文档附件”、或者专门的“合同”、“协议”、“订单”"),
         {QStringLiteral("文档"), QStringLiteral("附件"), QStringLiteral("订单"),
          QStringLiteral("合同")}},
        {QStringLiteral("3. 用列表右下角的“向上”“向下”按钮来调整选中字段的显示次序"),
         {QStringLiteral("字段"), QStringLiteral("按钮"), QStringLiteral("向上"),
          QStringLiteral("显示"), QStringLiteral("次序")}},
        {QStringLiteral("Press the button twice to save your settings, then close it."),
         {QStringLiteral("Press"), QStringLiteral("button"), QStringLiteral("settings")}},
    };
    const QFontMetricsF metrics(cjkFont());
    const QString closing = QStringLiteral("，。；：、”）!,.");
    const QString opening = QStringLiteral("“（(");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const int whole = int(metrics.horizontalAdvance(c.text)) + 1;
        for (int width = int(12 * metrics.horizontalAdvance(u'字')); width <= whole; ++width) {
            const QStringList lines = text::wrapAtWords(c.text, metrics, width);
            ASSERT_EQ(withoutSpaces(lines.join(QString())), withoutSpaces(c.text)) << width;
            qsizetype at = 0;
            for (const QString& line : lines) {
                SCOPED_TRACE(line.toStdString() + " at width " + std::to_string(width));
                EXPECT_LE(metrics.horizontalAdvance(line), width);
                EXPECT_FALSE(line.isEmpty());
                EXPECT_FALSE(closing.contains(line.front()));
                EXPECT_FALSE(opening.contains(line.back()));
                at = c.text.indexOf(line, at);
                ASSERT_GE(at, 0);
                for (const QString& word : c.words)
                    EXPECT_FALSE(cutsWord(c.text, at, word)) << word.toStdString();
                at += line.size();
            }
        }
    }
}

// Line feeds end lines, empty ones too; a word or a character wider than the line is broken
// where it must, whole characters on each line.
TEST(LineBreaks, LineFeedsAndWordsWiderThanTheLine) {
    const QFontMetricsF metrics(cjkFont());
    const qreal one = metrics.horizontalAdvance(u'字');
    const QString beyondBmp = QString::fromUcs4(U"\U00020000\U00020001\U00020002");
    const struct {
        QString text;
        qreal width;
        QStringList lines;
    } cases[] = {
        {QStringLiteral("第一行\n\n第三行"),
         100 * one,
         {QStringLiteral("第一行"), QString(), QStringLiteral("第三行")}},
        {QStringLiteral("订单"), 1.5 * one, {QStringLiteral("订"), QStringLiteral("单")}},
        {QStringLiteral("订单"), 0.5 * one, {QStringLiteral("订"), QStringLiteral("单")}},
        {beyondBmp, 1.5 * one, {beyondBmp.left(2), beyondBmp.mid(2, 2), beyondBmp.mid(4)}},
        {QStringLiteral("统计查询； 首页搜索"),
         5.5 * one,
         {QStringLiteral("统计查询；"), QStringLiteral("首页搜索")}},
        {QString(), 10 * one, {QString()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(text::wrapAtWords(c.text, metrics, c.width), c.lines);
    }
}

QImage drawn(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}

// The label draws the lines it reports, as a label showing them one under the other would, and
// asks for the height they need; rich text and labels without word wrap are left to QLabel.
TEST(WordWrapLabel, DrawsAndMeasuresItsLines) {
    const QString text = QStringLiteral("您可以有多种查询统计方式：通过下面的日期相关的统计查询； "
                                        "首页右上角的关键字搜索查询。");
    WordWrapLabel label(text);
    label.setFont(cjkFont());
    label.setWordWrap(true);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.setGeometry(0, 0, 200, 100);
    ASSERT_TRUE(label.wrapsAtWords());
    const QStringList lines = label.lines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines, text::wrapAtWords(text, QFontMetricsF(label.font()), 200));
    EXPECT_EQ(label.text(), text);

    QLabel plain(lines.join(u'\n'));
    plain.setFont(label.font());
    plain.setAlignment(label.alignment());
    plain.setGeometry(label.geometry());
    EXPECT_EQ(drawn(label), drawn(plain));
    EXPECT_EQ(label.heightForWidth(200), plain.sizeHint().height());
    EXPECT_GT(label.heightForWidth(100), label.heightForWidth(200));

    label.setText(QStringLiteral("<b>富文本</b>"));
    EXPECT_FALSE(label.wrapsAtWords());
    label.setText(text);
    label.setWordWrap(false);
    EXPECT_FALSE(label.wrapsAtWords());
    EXPECT_EQ(label.lines(), QStringList{text});
}

} // namespace
