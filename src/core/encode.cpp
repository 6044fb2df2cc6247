#include "core/encode.h"

#include "platform/text/codepage.h"

#include <QCryptographicHash>

QString encode::MD5(const QString& sMessage) const {
    // A character outside GBK takes its GB18030 bytes, so that two different passwords never
    // meet in one digest: GB18030 holds GBK's own bytes, and its four-byte forms (a digit as the
    // second byte) cannot be read as GBK pairs.
    const QByteArray bytes =
        text::toCodePage(sMessage, text::CodePage::CP936, [](QStringView character, qsizetype) {
            return text::toCodePage(character, text::CodePage::GB18030);
        });
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}
