#include "pages/common/csvfile.h"

#include "platform/db/storageerror.h"

#include <cerrno>

namespace listpages {

namespace {
// The error of the call on `file` that has just failed, from the system's reason for it.
ComError fileError(const QSaveFile& file, int systemError) {
    // Qt marks a full disk on its own too, should the system's reason be gone.
    if (systemError == 0 && file.error() == QFileDevice::ResourceError)
        systemError = ENOSPC;
    return storage::FileWriteError(file.fileName(), systemError);
}
} // namespace

QString CsvText(const Variant& value) {
    return value.isNull() ? QString() : value.str();
}

namespace {
bool needsQuotes(QStringView text) {
    // The four characters lie below '-': most characters are passed with one comparison.
    for (const QChar c : text) {
        if (c < u'-' && (c == u',' || c == u'"' || c == u'\r' || c == u'\n'))
            return true;
    }
    return false;
}

void appendField(QString& line, const QString& text) {
    if (!needsQuotes(text)) {
        line += text;
        return;
    }
    line += u'"';
    for (const QChar c : text) {
        if (c == u'"')
            line += u'"';
        line += c;
    }
    line += u'"';
}
} // namespace

QString CsvField(const QString& text) {
    QString field;
    appendField(field, text);
    return field;
}

namespace {
// Characters gathered before they are encoded and written: one conversion and one write per
// chunk instead of per line.
constexpr qsizetype kChunk = 32 * 1024;

void appendLine(QString& out, const QStringList& fields) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += u',';
        appendField(out, fields[i]);
    }
    out += QStringLiteral("\r\n");
}
} // namespace

QString CsvLine(const QStringList& fields) {
    qsizetype size = 2 + fields.size();
    for (const QString& f : fields)
        size += f.size();
    QString line;
    line.reserve(size);
    appendLine(line, fields);
    return line;
}

QString DefaultExportName(const QDateTime& now) {
    // The short date is written with "-", so the name never holds a folder separator.
    return QStringLiteral("output%1-%2-%3-%4%5.csv")
        .arg(now.date().year())
        .arg(now.date().month())
        .arg(now.date().day())
        .arg(now.time().minute())
        .arg(now.time().second());
}

CsvFile::CsvFile(const QString& path)
    : m_file(path) {
    // Unbuffered, as the chunks are ours: a full disk then fails the write that meets it. Behind
    // Qt's own buffer the failure would surface in commit, which does not always report it.
    errno = 0;
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw fileError(m_file, errno);
    m_pending.reserve(kChunk + 4096);
}

void CsvFile::writeLine(const QStringList& fields) {
    for (const QString& field : fields)
        addField(field);
    endLine();
}

void CsvFile::quoteFrom(qsizetype start) {
    if (!needsQuotes(QStringView(m_pending).mid(start)))
        return;
    const QString text = m_pending.mid(start);
    m_pending.truncate(start);
    appendField(m_pending, text);
}

void CsvFile::endLine() {
    m_pending += QStringLiteral("\r\n");
    m_fields = 0;
    if (m_pending.size() >= kChunk)
        flush();
}

void CsvFile::flush() {
    // Lines end with CR LF, so a chunk never splits a character: its bytes are those of its
    // lines converted one by one.
    const QByteArray bytes = m_encoder.encode(m_pending);
    m_pending.resize(0); // keeps the room for the next chunk
    errno = 0;
    if (m_file.write(bytes) != bytes.size())
        throw fileError(m_file, errno);
}

void CsvFile::commit() {
    flush();
    errno = 0;
    if (!m_file.commit())
        throw fileError(m_file, errno);
}

} // namespace listpages
