/*
 * Turns texts from records and settings into an Address, which holds either a URL or the reason
 * for refusing it, and hands accepted ones to the desktop's opener. The builders show nothing
 * themselves: each returns at its first failed check, and OpenAddress later tells the user why.
 * Web and search addresses share webUrl and differ in the schemes they let through. Mail addresses
 * pass MailAddressRefusal whether they come from a typed "mailto:" or from MailAddress.
 */
#include "platform/ui/addresses.h"

#include "platform/ui/seams.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace ui {

namespace {

// The empty QUrl is invalid, so ok() is false even if the reason were empty.
Address refused(const QString& reason) {
    return {QUrl(), reason};
}

// The scheme that `text` begins with ("https" in "https://x", "mailto" in "mailto:a@b"), or an
// empty text. A colon followed by a digit is a port ("www.x.cn:8080"), not a scheme.
QString schemeOf(const QString& text) {
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d)"));
    const auto m = scheme.match(text);
    // Lower case because the list of allowed schemes is compared case-sensitively: "HTTPS" must
    // match "https".
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// `text` as a URL with "http://" in front when it names no scheme; only `allowed` schemes pass.
Address webUrl(const QString& text, const QStringList& allowed) {
    if (text.isEmpty())
        return refused(QStringLiteral("没有可以打开的网址。"));
    const QString scheme = schemeOf(text);
    if (!scheme.isEmpty() && !allowed.contains(scheme))
        return refused(QStringLiteral("“%1”不是网址，只能打开以 %2 开头的地址。")
                           .arg(text, allowed.join(QStringLiteral("、"))));
    // Tolerant parsing encodes what a typed address may hold (blanks, Chinese characters) and
    // keeps percent-encoded parts as they are.
    QUrl url(scheme.isEmpty() ? QStringLiteral("http://") + text : text, QUrl::TolerantMode);
    if (url.scheme() == QLatin1String("mailto")) {
        // The address alone: a query would hand the mail client headers, a body or an
        // attachment ("?attach=") named by whoever wrote the record.
        url.setQuery(QString());
        url.setFragment(QString());
        if (const QString why = MailAddressRefusal(url.path(QUrl::FullyDecoded)); !why.isEmpty())
            return refused(
                QStringLiteral("“%1”不是可以使用的邮件地址：%2。").arg(text.simplified(), why));
    }
    // A web address needs a host; a mailto URL has none and carries its address in the path.
    const bool web =
        url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    if (!url.isValid() || (web && url.host().isEmpty()) || (!web && url.path().isEmpty()))
        return refused(QStringLiteral("“%1”不是有效的网址。").arg(text));
    return {url, QString()};
}

} // namespace

Address WebAddress(const QString& text) {
    return webUrl(text.trimmed(),
                  {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")});
}

Address MailAddress(const QString& text, const QString& subject, const QString& body) {
    const QString address = text.trimmed();
    if (address.isEmpty())
        return refused(QStringLiteral("没有邮件地址，无法写新邮件。"));
    if (const QString why = MailAddressRefusal(address); !why.isEmpty())
        return refused(QStringLiteral("“%1”不是可以使用的邮件地址：%2，无法写新邮件。")
                           .arg(address.simplified(), why));
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // Decoded mode takes the address as plain data: a "#", allowed before the "@", stays in the
    // path, where parsing a whole "mailto:" text would start a fragment at it.
    url.setPath(address, QUrl::DecodedMode);
    QStringList fields;
    if (!subject.isEmpty())
        fields << QStringLiteral("subject=") +
                      QString::fromLatin1(QUrl::toPercentEncoding(subject));
    if (!body.isEmpty())
        fields << QStringLiteral("body=") + QString::fromLatin1(QUrl::toPercentEncoding(body));
    // The values are already encoded and strict mode keeps them so: the subject "A&B" stays
    // "subject=A%26B", and only the "&" put in by join separates fields.
    if (!fields.isEmpty())
        url.setQuery(fields.join(u'&'), QUrl::StrictMode);
    if (!url.isValid())
        return refused(QStringLiteral("“%1”不是有效的邮件地址。").arg(address));
    return {url, QString()};
}

QString MailAddressRefusal(const QString& address) {
    if (address.trimmed().isEmpty())
        return QStringLiteral("没有邮件地址");
    // Whole code points, so that a letter outside the 16-bit range is classified as one character
    // and not as two surrogates.
    const QList<uint> characters = address.toUcs4();
    for (const char32_t c : characters) {
        // Tested ahead of the character sets below, whose message quotes the offending character:
        // a blank or line break would be invisible there.
        if (QChar::category(c) == QChar::Other_Control || QChar::isSpace(c))
            return QStringLiteral("邮件地址中有空格、换行或控制字符");
    }
    if (address.count(u'@') != 1)
        return address.contains(u'@') ? QStringLiteral("邮件地址中只能有一个“@”")
                                      : QStringLiteral("邮件地址中没有“@”");
    const qsizetype at = address.indexOf(u'@');
    const QString local = address.left(at);
    const QString domain = address.mid(at + 1);
    if (local.isEmpty())
        return QStringLiteral("“@”前面没有用户名");
    if (local.startsWith(u'-') || local.startsWith(u'.'))
        return QStringLiteral("邮件地址不能以“-”或“.”开头");
    // Letters of any script, with the combining marks some scripts need (Hindi, Thai ...).
    auto letterOrDigit = [](char32_t c) {
        switch (QChar::category(c)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Number_DecimalDigit:
            return true;
        default:
            return false;
        }
    };
    static const QString kLocalSigns = QStringLiteral("._+-'!#$*/=^`{|}~");
    auto notAllowed = [](char32_t c) {
        return QStringLiteral("邮件地址中不能有“%1”").arg(QString::fromUcs4(&c, 1));
    };
    for (const char32_t c : local.toUcs4()) {
        // The range test must come first: a QChar holds a single 16-bit unit and cannot take every
        // code point.
        if (!letterOrDigit(c) && !(c < 0x80 && kLocalSigns.contains(QChar(c))))
            return notAllowed(c);
    }
    for (const char32_t c : domain.toUcs4()) {
        if (!letterOrDigit(c) && c != u'-' && c != u'.')
            return notAllowed(c);
    }
    if (!domain.contains(u'.'))
        return QStringLiteral("“@”后面的域名中没有“.”");
    return {};
}

Address SearchAddress(const QString& prefix, const QString& words) {
    const QString base = prefix.trimmed();
    if (base.isEmpty())
        return refused(QStringLiteral("没有设置搜索网址。"));
    // The words are encoded before they are joined to the prefix, "a&b c" becoming "a%26b%20c";
    // webUrl's parsing leaves these codes as they are.
    return webUrl(base + QString::fromLatin1(QUrl::toPercentEncoding(words.trimmed())),
                  {QStringLiteral("http"), QStringLiteral("https")});
}

bool IsWindowsPath(const QString& path) {
    // Unescaped, the pattern wants a letter, a colon and either slash, or two backslashes and then
    // another character. "D:a.doc", without a slash, does not match.
    static const QRegularExpression windows(
        QStringLiteral("^(?:[A-Za-z]:[\\\\/]|\\\\\\\\[^\\\\])"));
    return windows.match(path.trimmed()).hasMatch();
}

Address DocumentAddress(const QString& path) {
    const QString name = path.trimmed();
    if (name.isEmpty())
        return refused(QStringLiteral("没有指定文档的位置。"));
#ifndef Q_OS_WIN
    // This computer reads Windows paths as relative names: say where the file really is.
    if (IsWindowsPath(name))
        return refused(
            QStringLiteral("文档“%1”保存在该员工自己的电脑上（Windows 路径），无法在本机打开。")
                .arg(name));
#endif
    const QFileInfo file(name);
    // A relative path would depend on the program's current directory.
    if (!file.isAbsolute())
        return refused(QStringLiteral("文档位置“%1”不是本机上的完整路径。").arg(name));
    if (!file.exists())
        return refused(QStringLiteral("找不到文档“%1”。").arg(name));
    // Must precede the executable test: folders usually carry the execute permission on Unix and
    // would be reported as programs.
    if (!file.isFile())
        return refused(QStringLiteral("“%1”不是一个文档文件。").arg(name));
    if (file.isExecutable())
        return refused(QStringLiteral("“%1”是可执行的程序，为安全起见不予打开。").arg(name));
    // fromLocalFile treats the path as plain text, so a "#" or "%" in a file name stays part of
    // the name.
    return {QUrl::fromLocalFile(file.absoluteFilePath()), QString()};
}

bool OpenAddress(const Address& address, QWidget* parent) {
    if (!address.ok()) {
        // The general text serves an invalid URL that came without a reason, as the QUrl overload
        // can pass.
        message(address.refusal.isEmpty() ? QStringLiteral("无法打开这个地址。") : address.refusal,
                Icon::Warning, Buttons::Ok, defaultTitle(), parent);
        return false;
    }
    // The opener returns an empty text for success, otherwise a reason that is set into the
    // sentence below.
    if (const QString failure = urlOpener().open(address.url); !failure.isEmpty()) {
        const QString what = address.url.isLocalFile()
                                 ? QDir::toNativeSeparators(address.url.toLocalFile())
                                 : address.url.toDisplayString();
        message(QStringLiteral("无法打开“%1”：%2。").arg(what, failure), Icon::Warning, Buttons::Ok,
                defaultTitle(), parent);
        return false;
    }
    return true;
}

bool OpenAddress(const QUrl& url, QWidget* parent) {
    return OpenAddress(Address{url, QString()}, parent);
}

} // namespace ui
