/*
 * Quotes strings and puts lists in braces, one entry to a line; GoogleTest finds these PrintTo
 * overloads by the argument's type.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

// Readable Qt texts in GoogleTest's failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i)
        *os << (i ? ",\n  \"" : "\"") << list.at(i).toStdString() << '"';
    *os << '}';
}
