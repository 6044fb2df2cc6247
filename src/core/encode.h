#pragma once

#include <QString>

// The MD5 digest in which the program keeps the login password.
class encode {
public:
    // RFC 1321 MD5 of the text's GBK (code page 936) bytes as 32 lower-case hexadecimal digits;
    // for ASCII text the plain MD5 of the text. The text is taken as it is, blanks included.
    QString MD5(const QString& sMessage) const;
};
