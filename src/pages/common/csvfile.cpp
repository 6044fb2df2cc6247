#include "pages/common/csvfile.h"

#include "platform/db/comerror.h"

namespace listpages {

namespace {
ComError fileError(const QSaveFile& file) {
    return ComError(75, QStringLiteral("路径/文件访问错误: ") + file.errorString(),
                    file.fileName());
}
} // namespace

QString CsvText(const Variant& value) {
    return value.isNull() ? QString() : value.str();
}

namespace {
bool needsQuotes(const QString& text) {
    for (const QChar c : text) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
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
    if (!m_file.open(QIODevice::WriteOnly))
        throw fileError(m_file);
    m_pending.reserve(kChunk + 4096);
}

void CsvFile::writeLine(const QStringList& fields) {
    appendLine(m_pending, fields);
    if (m_pending.size() >= kChunk)
        flush();
}

void CsvFile::flush() {
    // Lines end with CR LF, so a chunk never splits a character: its bytes are those of its
    // lines converted one by one.
    const QByteArray bytes = m_encoder.encode(m_pending);
    m_pending.resize(0); // keeps the room for the next chunk
    if (m_file.write(bytes) != bytes.size())
        throw fileError(m_file);
}

void CsvFile::commit() {
    flush();
    if (!m_file.commit())
        throw fileError(m_file);
}

} // namespace listpages
