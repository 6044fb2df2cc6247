#pragma once

#include "platform/db/comerror.h"

#include <QString>
#include <functional>
#include <optional>

class QTranslator;

// How start-up ended.
enum class StartResult {
    Run,        // the user is logged in and the main window is loaded: run the event loop
    NoLogin,    // the first-run or login dialog closed without accepting the user
    NoDatabase, // the data folder holds no team database and none could be put there, or one
                // that cannot be read there or that no password can open
};

// The program's start: `g_AppPath` := the data folder, `g_ConnString` := its team database (the
// one supplied in the program folder is copied there when it has none), then the first-run or
// login dialog. Only when that accepts the user is `loadMainWindow` called. A team database that
// no password can open (see startup::endsTheStart) is told once, and no dialog comes.
StartResult Main(const QString& programFolder, const QString& dataFolder,
                 const std::function<void()>& loadMainWindow);

// At the program's end, while its pages still hold their connections: a team database taken from
// under the program (removed, moved away, another file put in its place or written over it) that
// no click found is told now, with what was kept of it and where.
void TellWhatWasTakenAtEnd();

namespace startup {

inline const QString kTeamDbName = QStringLiteral("teamdata.vnd");

// Fixes glibc's thresholds for handing freed memory back to the system at the largest values its
// own adjustment reaches: a block of 32 MB or more is mapped on its own, and up to 64 MB free at
// the heap's top is kept for reuse. Call at the start of main; does nothing without glibc.
void fixHeapThresholds();

// The forms name the Windows fonts "宋体" and "Arial"; both are drawn with the packaged CJK font.
void installFontSubstitutes();

// The program speaks Chinese whatever the machine's locale: numbers, dates and sizes that Qt
// writes (calendars, date pickers, file dialogs) follow the Chinese locale.
void useChineseLocale();

// Qt's own texts (standard buttons, file dialogs) in Chinese, from Qt's translation catalogue
// qtbase_zh_CN. The translator belongs to the application; null when the catalogue is not
// installed (the texts then stay in English). Call once the application object exists.
QTranslator* installQtTranslations();

// The user's data folder for the program (the application name must be set first).
QString userDataFolder();

// Makes sure `dataFolder` holds a team database: when it has none, the supplied one in
// `programFolder` is copied there, readable and writable by the user alone. An existing file is
// never overwritten. Returns an empty text, or why the database is missing.
QString provideTeamDatabase(const QString& programFolder, const QString& dataFolder);

// The team database's part of the start, before the first connection: the database provided as
// above, and what a read-only session left beside it cleared (see leftovers). A log that a session
// which ended abnormally left is SQLite's to replay at the first open. Returns an empty text, or
// why the database is missing, or why it cannot be read: a log beside it in a folder that cannot
// be written (see read_only_folder).
QString prepareTeamDatabase(const QString& programFolder, const QString& dataFolder);

// The start's first read of the team database at `path`: the settings rows that the first-run
// and login dialogs read. Why it failed, or nothing; it reports nothing.
std::optional<ComError> firstReadFailure(const QString& path);

// Whether `failure` of the first read keeps out every password: the file is no SQLite database,
// is damaged, or lacks the settings table or a column of it. Each try of the dialogs would meet it
// again until the file is replaced; another program's lock or a full disk may let go.
bool endsTheStart(const ComError& failure);

} // namespace startup
