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

QString CsvField(const QString& text) {
    const bool enclose =
        text.contains(u',') || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n');
    if (!enclose)
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString CsvLine(const QStringList& fields) {
    QStringList written;
    written.reserve(fields.size());
    for (const QString& f : fields)
        written << CsvField(f);
    return written.join(u',') + QStringLiteral("\r\n");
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
