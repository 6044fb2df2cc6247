#pragma once

#include <QString>

class ComError;

// The program's standard error report, shown in the help window: the tag and number, the
// description, the source and where to send it. One action of the user reports a description
// once: in a handler run by an event loop, a report of a description already reported since the
// program last waited for the user is dropped.
void ShowError(long number, const QString& description, const QString& source, const QString& tag);
void ShowError(const ComError& error, const QString& tag);
// The error reports raised while an object of this class lives belong to one action of the user,
// which reports each description once, also where no event loop runs (the start, before the
// first window).
class ReportsOfOneAction {
public:
    ReportsOfOneAction();
    ~ReportsOfOneAction();
    ReportsOfOneAction(const ReportsOfOneAction&) = delete;
    ReportsOfOneAction& operator=(const ReportsOfOneAction&) = delete;
};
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
