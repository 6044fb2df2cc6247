#pragma once

#include <QString>

class ComError;

// The program's standard error report, shown in the help window: the tag and number, the
// description, the source and where to send it.
void ShowError(long number, const QString& description, const QString& source, const QString& tag);
void ShowError(const ComError& error, const QString& tag);
// Error reports raised while an object of this class lives are held and shown, in order, when
// the outermost one ends: a page entry reports only once its page is laid out, so a report never
// stands over a half-drawn page.
class ReportsAfterLayout {
public:
    ReportsAfterLayout();
    ~ReportsAfterLayout();
    ReportsAfterLayout(const ReportsAfterLayout&) = delete;
    ReportsAfterLayout& operator=(const ReportsAfterLayout&) = delete;
};

// The report text itself (lines joined by CR LF, no break after the last).
QString ErrorReportText(long number, const QString& description, const QString& source,
                        const QString& tag);

// Shows `information` in the help window with a link line; blank title and link take the
// defaults (the maker's help site).
void ShowHelpInfo(const QString& information, const QString& title, const QString& link);
QString DefaultLinkCaption();

// True when `text` reads as a number in the user's locale; otherwise says so and returns false.
bool CheckNumber(const QString& text);
