#include "platform/text/codepage.h"

#include <QList>
#include <gtest/gtest.h>

using text::CodePage;
using text::toCodePage;

namespace {

TEST(CodePage, GbkAndGb18030Bytes) {
    EXPECT_EQ(toCodePage(u"", CodePage::CP936), QByteArray());
    EXPECT_EQ(toCodePage(u"ab 1", CodePage::CP936), QByteArray("ab 1"));
    EXPECT_EQ(toCodePage(u"中文€", CodePage::CP936), QByteArray("\xD6\xD0\xCE\xC4\x80"));
    // GB18030 keeps what GBK cannot hold.
    EXPECT_EQ(toCodePage(u"中文€😀", CodePage::GB18030),
              QByteArray("\xD6\xD0\xCE\xC4\xA2\xE3\x94\x39\xFC\x36"));
}

TEST(CodePage, UnconvertibleCharactersAreReportedAndSubstituted) {
    const QString text = QStringLiteral("a😀中\u20A9") + QChar(0xD800); // U+20A9 is not in GBK
    EXPECT_EQ(toCodePage(text, CodePage::CP936), QByteArray("a?\xD6\xD0??"));

    QList<QPair<QString, qsizetype>> seen;
    const QByteArray bytes = toCodePage(text, CodePage::CP936, [&](QStringView ch, qsizetype at) {
        seen.append({ch.toString(), at});
        return QByteArray("<long substitute>");
    });
    EXPECT_EQ(bytes, QByteArray("a<long substitute>\xD6\xD0<long substitute><long substitute>"));
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0], qMakePair(QStringLiteral("😀"), qsizetype(1)));
    EXPECT_EQ(seen[1], qMakePair(QStringLiteral("\u20A9"), qsizetype(4)));
    EXPECT_EQ(seen[2],
              qMakePair(QString(QChar(0xD800)), qsizetype(5))); // lone surrogate at the end

    // A long text of substitutes outgrows any first guess at the size.
    const QString many(5000, QChar(0x20A9));
    EXPECT_EQ(toCodePage(many, CodePage::CP936,
                         [](QStringView, qsizetype) { return QByteArray(10, 'x'); })
                  .size(),
              50000);
    // Nor does a substitute followed by a long text of plain letters, or a lone surrogate
    // between them.
    EXPECT_EQ(toCodePage(QChar(0x20A9) + QString(5000, u'a'), CodePage::CP936,
                         [](QStringView, qsizetype) { return QByteArray(100000, 'x'); }),
              QByteArray(100000, 'x') + QByteArray(5000, 'a'));
    EXPECT_EQ(toCodePage(u'a' + QString(QChar(0xD800)) + u'b', CodePage::CP936), QByteArray("a?b"));
}

TEST(CodePage, OneEncoderConvertsManyTexts) {
    text::CodePageEncoder encoder(CodePage::GB18030);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(encoder.encode(u"中"), QByteArray("\xD6\xD0"));
        EXPECT_EQ(encoder.encode(u"x"), QByteArray("x"));
    }
}

} // namespace
