#pragma once

// Reading a member report file (.vnr3, a Jet 4 database) without letting it near the program:
// the separate reader program copies the asked tables into a temporary SQLite file under a time
// limit, and whatever happens to it (a damaged file, a crash, a hang, garbage) comes back here
// as an error, never as a crash of the program. The team database is never touched.
//
//   MemberFileReader reader;                       // the reader beside the executable, 60 s
//   MemberFileSnapshot s = reader.read(path, password, {"setting", "accounts", "?documents"});
//   if (!s.isValid()) { show s.error().message; return; }
//   open s.databasePath() through the data layer: SELECT * FROM accounts ...
//
// A table name is found ignoring case and written under the name asked for; a '?' in front
// makes a table optional: the snapshot then reports it absent instead of failing.

#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

class QTemporaryDir;
class MemberFolderLock;

enum class MemberFileErrorKind {
    None,
    CannotOpen,         // the file cannot be opened (gone, unreadable, a folder)
    NotJetDatabase,     // no Jet database at all
    UnsupportedVersion, // a Jet database of another version (Jet 3, or a later format)
    WrongPassword,      // the database password is not the member-file password
    MissingTable,       // a table asked for is not in the file (see MemberFileError::table)
    Damaged,            // the file is damaged: reported so, or the reader crashed, hung or
                        // answered garbage while reading it
    ReaderUnavailable,  // the reader program is missing or cannot run, or no temporary file
};

struct MemberFileError {
    MemberFileErrorKind kind = MemberFileErrorKind::None;
    QString message; // for the user, in Chinese
    QString table;   // MissingTable: the table's name as asked for
    QString detail;  // the reader's own words, for diagnosis only

    // The error for a table the file lacks, also for the caller that asked for it as optional
    // and finds it absent when it needs it.
    static MemberFileError missingTable(const QString& table);
    // The error for a damaged member file (`file` as the user chose it), also for a caller that
    // finds the damage in the copy.
    static MemberFileError damaged(const QString& file, const QString& detail);
};

// The result of one read: either the temporary SQLite file with the tables, or an error. Owns
// the temporary folder, holds its owner lock while it lives and removes it when it dies.
class MemberFileSnapshot {
public:
    MemberFileSnapshot();
    explicit MemberFileSnapshot(MemberFileError error);
    MemberFileSnapshot(MemberFileSnapshot&&) noexcept;
    MemberFileSnapshot& operator=(MemberFileSnapshot&&) noexcept;
    ~MemberFileSnapshot();

    bool isValid() const;
    const MemberFileError& error() const { return m_error; }
    QString databasePath() const; // empty unless valid
    bool hasTable(const QString& table) const;
    QStringList absentTables() const { return m_absent; }
    qint64 rowCount(const QString& table) const; // -1 for a table not written

private:
    friend class MemberFileReader;
    MemberFileError m_error;
    // The folder's owner lock, released after the folder is gone.
    std::unique_ptr<MemberFolderLock> m_lock;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_databasePath;
    QHash<QString, qint64> m_rows; // by lower-case name
    QStringList m_absent;
};

// A text taken from a member file (a name, the reader's words) fit to be shown: every control
// character becomes U+FFFD.
QString printableText(const QString& text);

// Removes the temporary folders of member-file reads in `tempPath` whose program is gone,
// whatever their age: folders named as ours, owned by this user, whose owner lock no running
// program holds. A folder in use by a running program (its lock held) stays, and so does one
// without a lock that was touched within the last minute, which another program may be making
// right now. Returns how many were removed.
int removeStaleMemberFolders(const QString& tempPath);

class MemberFileReader {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{60000};

    MemberFileReader(); // the reader program beside the executable
    explicit MemberFileReader(QString readerProgram);

    static QString defaultProgram();
    QString program() const { return m_program; }

    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    std::chrono::milliseconds timeLimit() const { return m_timeLimit; }

    // Reads the tables (each name optionally prefixed with '?') of the member file. Throws
    // std::invalid_argument for a table list that is empty, names a table twice or holds a
    // name with a comma, '?', a tab or a line break.
    MemberFileSnapshot read(const QString& filePath, const QString& password,
                            const QStringList& tables) const;

private:
    QString m_program;
    std::chrono::milliseconds m_timeLimit = kDefaultTimeLimit;
};
