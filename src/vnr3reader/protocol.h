#pragma once

// The contract between the member-file reader program and the program that runs it.
//
//   varnel-vnr3-reader <file.vnr3> <out.sqlite> <table>[,<table>...]
//
// The member-file password is read from standard input (all of it, as UTF-8, no line end
// added), so that it never shows in a process list. A table name is found ignoring case; a
// name prefixed with '?' is optional: when the file lacks it, it is reported as absent instead
// of ending the run. <out.sqlite> must not exist; it is created with one table per table found,
// under the name asked for, its columns declared INTEGER, DOUBLE, CURRENCY, BOOLEAN, DATETIME,
// TEXT or BLOB.
//
// Standard output carries only protocol lines, fields separated by one tab:
//   table <name> <rows>     for every table written
//   absent <name>           for every optional table the file lacks
//   ok                      last line of a successful run (exit code 0)
//   error <kind> <detail>   the only line of a failed run (exit code from ReaderExit)
// Anything else (libmdb's warnings) goes to standard error.
//
// The reader ends when the process that started it ends (SIGTERM from the kernel), and on
// SIGTERM, SIGHUP or SIGINT it removes <out.sqlite> before it goes. The program passes its
// process id in the environment variable VARNEL_READER_PARENT: the reader then also ends at
// once when its parent is another process already (the program died before the reader could
// tie itself to it). When it ends early because the program is gone, it removes the program's
// folder holding <out.sqlite> too: the folder's owner lock (kOwnerLockName, which the program
// holds with flock for as long as the folder is in use), then the folder if that left it empty.
namespace vnr3 {

enum ReaderExit : int {
    ExitOk = 0,
    ExitUsage = 10,
    ExitCannotOpen = 11,
    ExitNotJet = 12,
    ExitUnsupportedVersion = 13,
    ExitWrongPassword = 14,
    ExitMissingTable = 15,
    ExitDamaged = 16,
    ExitOutputFailed = 17,
};

inline constexpr char kParentEnv[] = "VARNEL_READER_PARENT";
inline constexpr char kOwnerLockName[] = "owner.lock";
inline constexpr char kOptionalPrefix = '?';
inline constexpr char kTableSeparator = ',';

} // namespace vnr3
