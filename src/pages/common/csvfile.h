#pragma once

#include "platform/db/variant.h"
#include "platform/text/codepage.h"

#include <QDateTime>
#include <QSaveFile>
#include <QString>
#include <QStringList>

// The CSV files the list pages export: GB18030 (GBK bytes for every GBK character, nothing lost),
// no byte-order mark, every line ended by CR LF, fields joined by "," and a field enclosed in
// double quotes, its quotes doubled, when it holds a comma, a double quote, CR or LF.
namespace listpages {

// The text of a value in an export: empty for Null, otherwise its display text.
QString CsvText(const Variant& value);
// One field as written: quoted when it must be.
QString CsvField(const QString& text);
// One line: the fields joined by commas, with CR LF.
QString CsvLine(const QStringList& fields);

// The offered name of an export: "output", the date (yyyy-M-d), "-", the minute and the second
// without leading zeros, and ".csv".
QString DefaultExportName(const QDateTime& now);

// A CSV file written line by line. It replaces the file at its path only when `commit` succeeds,
// so an export that stops half way leaves any earlier file as it was. Lines are converted and
// written a chunk at a time; every failure throws ComError with the reason, from the writeLine
// or commit that writes.
class CsvFile {
public:
    explicit CsvFile(const QString& path);
    void writeLine(const QStringList& fields);
    void commit();

private:
    void flush();

    QSaveFile m_file;
    text::CodePageEncoder m_encoder{text::CodePage::GB18030};
    QString m_pending; // lines not written yet
};

} // namespace listpages
