#pragma once

#include <QFont>
#include <QLabel>
#include <QStringList>

// A label whose word wrap, when set, breaks lines only between words or after punctuation (as
// platform/text/linebreaks.h finds them), where QLabel's own wrap breaks between any two Chinese
// characters. Its text stays as set; only the drawing and the height it needs follow these lines.
// Rich text, pictures, selectable text and labels without word wrap are left to QLabel.
class WordWrapLabel : public QLabel {
    Q_OBJECT
public:
    explicit WordWrapLabel(const QString& text = QString(), QWidget* parent = nullptr);

    // Whether the label lays its text out itself: plain text with word wrap.
    bool wrapsAtWords() const;
    // The lines it draws at its width (the text's own lines when QLabel draws it).
    QStringList lines() const;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the text is drawn within `contents`: inside the margin and the indent, as QLabel
    // draws plain text.
    QRect textArea(const QRect& contents) const;
    QStringList linesAt(int width) const;

    // The lines of the last layout, for the text, font and width they were made for.
    mutable QString m_laidText;
    mutable QFont m_laidFont;
    mutable int m_laidWidth = -1;
    mutable QStringList m_lines;
};
