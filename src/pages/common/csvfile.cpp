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

QString CsvLine(const QStringList& fields) {
    // Written in one pass into one string: an export writes tens of thousands of lines.
    qsizetype size = 2 + fields.size();
    for (const QString& f : fields)
        size += f.size();
    QString line;
    line.reserve(size);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += u',';
        appendField(line, fields[i]);
    }
    line += QStringLiteral("\r\n");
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
}

void CsvFile::writeLine(const QStringList& fields) {
    const QByteArray bytes = m_encoder.encode(CsvLine(fields));
    if (m_file.write(bytes) != bytes.size())
        throw fileError(m_file);
}

void CsvFile::commit() {
    if (!m_file.commit())
        throw fileError(m_file);
}

} // namespace listpages
