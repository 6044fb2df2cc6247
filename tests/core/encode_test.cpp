/*
 * Checks that MD5 digests a text as its GBK bytes, with GB18030 for characters outside GBK. Known
 * digests pin the algorithm, and md5Of digests hand-made bytes to pin the conversion. Pairs of
 * similar texts then show that no byte is lost on the way.
 */
#include "core/encode.h"

#include "platform/text/codepage.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace {

// Takes bytes, not text, so it is independent of the conversion under test. The result is
// lower-case hex, as in the literals.
QString md5Of(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// MD5 adds at least 9 bytes of padding and length, so 55 bytes still fit one 64-byte block and 56
// need a second.
TEST(Encode, Rfc1321Vectors) {
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encode().MD5(QString::fromLatin1(c.text)), QLatin1String(c.digest)) << c.text;

    // Either side of the one-block limit, and blanks count like any character.
    for (const QString& t :
         {QString(55, QLatin1Char('x')), QString(56, QLatin1Char('x')), QStringLiteral("  pass  ")})
        EXPECT_EQ(encode().MD5(t), md5Of(t.toLatin1()));
}

TEST(Encode, ChineseTextIsDigestedAsItsGbkBytes) {
    EXPECT_EQ(encode().MD5(QStringLiteral("中")),
              QStringLiteral("5301da37e5ffca1823a5cef67488d4bf"));
    // Two bytes for each character, lead then trail: D6 D0 and CE C4.
    EXPECT_EQ(encode().MD5(QStringLiteral("中文")), md5Of("\xD6\xD0\xCE\xC4"));
    EXPECT_EQ(encode().MD5(QStringLiteral("abc中de")),
              QStringLiteral("2e88267f358ea8346e635dcf2a6f1b73"));
}

TEST(Encode, DifferentPasswordsGiveDifferentDigests) {
    // Each pair agrees in the trail byte of its fourth character and differs only in the lead.
    const std::pair<QString, QString> pairs[] = {
        {QStringLiteral("abc中de"), QStringLiteral("abc靶de")},
        {QStringLiteral("中文密码"), QStringLiteral("中文密碼")},
        // Outside GBK: GB18030 bytes, never a question mark.
        {QStringLiteral("密码😀"), QStringLiteral("密码??")},
        {QStringLiteral("密码😀"), QStringLiteral("密码😁")},
        {QStringLiteral("Secret"), QStringLiteral("secret")},
    };
    for (const auto& [a, b] : pairs)
        EXPECT_NE(encode().MD5(a), encode().MD5(b)) << a.toStdString() << " / " << b.toStdString();
    // The emoji takes four bytes in GB18030. Comparing with that conversion fixes the exact
    // digest, where the pairs above only prove a difference.
    EXPECT_EQ(encode().MD5(QStringLiteral("密码😀")),
              md5Of(text::toCodePage(u"密码😀", text::CodePage::GB18030)));
}

} // namespace
