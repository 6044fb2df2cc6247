#include "home/webaddress.h"

#include "core/login.h"

#include <QRegularExpression>

namespace {

bool namesScheme(const QString& address) {
    // "name:" followed by "//" for web addresses, or one of the schemes without an authority.
    static const QRegularExpression withAuthority(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    static const QRegularExpression withoutAuthority(QStringLiteral("^(mailto|tel|news):"),
                                                     QRegularExpression::CaseInsensitiveOption);
    return withAuthority.match(address).hasMatch() || withoutAuthority.match(address).hasMatch();
}

QUrl fromText(const QString& address) {
    if (address.isEmpty())
        return {};
    const QString full = namesScheme(address) ? address : QStringLiteral("http://") + address;
    // Tolerant parsing keeps the percent-encoded words as they are and encodes what a hand-typed
    // prefix may hold (blanks, Chinese characters).
    return QUrl(full, QUrl::TolerantMode);
}

} // namespace

QUrl WebAddress(const QString& text) {
    return fromText(login::trimBlanks(text));
}

QUrl SearchAddress(const QString& prefix, const QString& words) {
    const QString base = login::trimBlanks(prefix);
    if (base.isEmpty())
        return {};
    return fromText(base + QString::fromLatin1(QUrl::toPercentEncoding(words)));
}
