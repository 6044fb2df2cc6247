#pragma once

#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

// The words of a PDF file with their boxes, as poppler's `pdftotext -bbox` extracts them; lengths
// in centimetres from the top-left corner of the page.
struct PdfWord {
    int page = 0; // from 1
    QString text;
    double left = 0, top = 0, right = 0, bottom = 0;
};

inline QList<PdfWord> pdfWords(const QString& path, int* pages = nullptr) {
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    QList<PdfWord> words;
    if (!run.waitForFinished(30000) || run.exitCode() != 0)
        return words;
    const QString html = QString::fromUtf8(run.readAllStandardOutput());
    static const QRegularExpression tag(
        QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    const double cm = 2.54 / 72;
    int page = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        words.append({page, m.captured(5), m.captured(1).toDouble() * cm,
                      m.captured(2).toDouble() * cm, m.captured(3).toDouble() * cm,
                      m.captured(4).toDouble() * cm});
    }
    if (pages)
        *pages = page;
    return words;
}

// The words of `page` whose text is `text`.
inline QList<PdfWord> wordsOf(const QList<PdfWord>& words, const QString& text, int page = 0) {
    QList<PdfWord> found;
    for (const PdfWord& w : words) {
        if (w.text == text && (page == 0 || w.page == page))
            found << w;
    }
    return found;
}
