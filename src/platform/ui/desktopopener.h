#pragma once

#include "platform/ui/seams.h"

#include <QString>
#include <QStringList>
#include <QUrl>

namespace ui {

// The desktop's opener of addresses and files, `xdg-open` (package xdg-utils), called with the
// address as its one argument, never through a shell. Qt hands an address to the same program
// but returns before the program has found anything to open it with: only the call's end tells
// that the desktop has no browser, or no program for a file's type. Without xdg-open, Qt looks
// for a browser of its own. The program that xdg-open starts may outlive ours, so it inherits no
// pipe of ours: written to after we have gone, a pipe would kill it (SIGPIPE).
class DesktopOpener final : public UrlOpener {
public:
    // `waitMs`: how long a call may take. Where the desktop has no opener of its own, xdg-open
    // runs the browser or the file's program in front and ends with it; a call still running then
    // has handed the address over and is left to end on its own.
    explicit DesktopOpener(int waitMs = 3000);
    QString open(const QUrl& url) override;

    // Why `program`, xdg-open or xdg-email (whose exit codes mean the same), could not open `url`
    // (for xdg-email a "mailto:" address), after it ended with its documented exit code `code`.
    static QString ExitMeaning(int code, const QUrl& url,
                               const QString& program = QStringLiteral("xdg-open"));

    // How a call of an xdg-utils program went: `failure` is empty when the program took the
    // call (it ended well, or still runs after the wait and is left to end on its own), else why
    // not, in the user's words; `started` is false when it could not even start.
    struct Call {
        QString failure;
        bool started = true;
    };
    // Calls `path`, the xdg-utils program `program`, with `arguments` and no pipe of ours,
    // waiting up to `waitMs`; an exit code is told as ExitMeaning tells it for `url`.
    static Call Run(const QString& path, const QString& program, const QStringList& arguments,
                    int waitMs, const QUrl& url);

private:
    int m_waitMs;
};

} // namespace ui
