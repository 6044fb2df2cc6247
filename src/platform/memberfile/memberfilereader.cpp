/*
 * Runs the external reader as a child process and turns its exit code and tab-separated answer
 * into a snapshot or an error. A read checks the table list, makes a private folder, locks it,
 * starts the child, hands it the password, waits within one time limit and then compares the
 * answer line by line with the request. Folder and lock stay in local variables until the answer
 * has passed, so an early return takes the folder away again. The start-up sweep relies on the
 * same name prefix and lock file to tell abandoned folders from those in use.
 */
#include "platform/memberfile/memberfilereader.h"

#include "vnr3reader/protocol.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One asked table after its prefix is split off: "?documents" becomes the name "documents" with
// `optional` set.
struct TableRequest {
    QString name;
    bool optional = false;
};

// Keeps the caller's order, which read() later relies on when it matches the answer's lines to the
// requests by position.
QList<TableRequest> parseRequests(const QStringList& tables) {
    if (tables.isEmpty())
        throw std::invalid_argument("no table asked for");
    QList<TableRequest> requests;
    for (const QString& entry : tables) {
        TableRequest request;
        request.optional = entry.startsWith(QLatin1Char(vnr3::kOptionalPrefix));
        request.name = request.optional ? entry.mid(1) : entry;
        static const QString forbidden = QStringLiteral(",?\t\r\n");
        const bool bad =
            request.name.isEmpty() || std::any_of(request.name.begin(), request.name.end(),
                                                  [](QChar c) { return forbidden.contains(c); });
        if (bad)
            throw std::invalid_argument("bad table name: " + entry.toStdString());
        // Case is ignored because row counts are stored by lower-case name: "accounts" and
        // "?Accounts" would share one entry.
        for (const auto& other : requests)
            if (other.name.compare(request.name, Qt::CaseInsensitive) == 0)
                throw std::invalid_argument("table asked for twice: " + entry.toStdString());
        requests.append(request);
    }
    return requests;
}

// Only `detail` is made printable here; `message` is taken as it is.
MemberFileSnapshot failure(MemberFileErrorKind kind, const QString& message,
                           const QString& detail = {}) {
    MemberFileError error;
    error.kind = kind;
    error.message = message;
    error.detail = printableText(detail);
    return MemberFileSnapshot(std::move(error));
}

// Shared by read(), which names the folders, and removeStaleMemberFolders(), which looks for them;
// if the two differed, leftovers would never be found.
const QString kFolderPrefix = QStringLiteral("varnel-member-");

} // namespace

// Replaces unit for unit, so the length stays the same. Tabs and line breaks are control
// characters too: "a\tb" comes out as three characters with U+FFFD in the middle.
QString printableText(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    return out;
}

// A temporary folder's owner lock: flock on a file inside it, held for as long as the folder
// is in use. The kernel lets go of it when the program ends, however it ends, so a folder whose
// lock can be taken belongs to no running program.
class MemberFolderLock {
public:
    // Creates the lock file in `folder` and locks it; nullptr when that fails.
    static std::unique_ptr<MemberFolderLock> take(const QString& folder) {
        const QByteArray path = QFile::encodeName(folder + u'/' + lockName());
        // O_EXCL refuses a lock file that already exists. O_CLOEXEC keeps the descriptor out of
        // the reader started later: a flock lasts until the last copy of its descriptor is closed,
        // so an inherited one could outlive this program.
        const int fd =
            ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return nullptr;
        // The object owns the descriptor from here on, so the failing return below closes it.
        auto lock = std::unique_ptr<MemberFolderLock>(new MemberFolderLock(fd));
        // A start-up of another instance may have found the file before it was locked and
        // removed the folder: the lock is then on a file no longer there.
        struct stat held {
        }, named{};
        // fstat describes the file that was opened, lstat whatever the path names now; only equal
        // inode and device numbers prove they are the same file. LOCK_NB makes a lock held
        // elsewhere a failure instead of a wait.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 ||
            ::lstat(path.constData(), &named) != 0 || held.st_ino != named.st_ino ||
            held.st_dev != named.st_dev)
            return nullptr;
        return lock;
    }

    // Who owns an existing folder: a running program holds its lock, or the lock is taken here
    // (its owner is gone; `held` keeps the lock), or the folder has no lock file.
    enum class Owner { Running, Gone, Unknown };
    static Owner ownerOf(const QString& folder, std::unique_ptr<MemberFolderLock>& held) {
        const QByteArray path = QFile::encodeName(folder + u'/' + lockName());
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        // Only a file that does not exist counts as "no lock". Any other failure to open it, such
        // as denied access, is answered as Running, which leaves the folder alone.
        if (fd < 0)
            return errno == ENOENT ? Owner::Unknown : Owner::Running;
        // Wrapped before the lock is tried, so the descriptor is closed on either outcome; the
        // caller gets a non-null `held` only together with Gone.
        held.reset(new MemberFolderLock(fd));
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return Owner::Gone;
        held.reset();
        return Owner::Running;
    }

    // Closing the descriptor is also what releases the lock; there is no separate unlock.
    ~MemberFolderLock() { ::close(m_fd); }
    MemberFolderLock(const MemberFolderLock&) = delete;
    MemberFolderLock& operator=(const MemberFolderLock&) = delete;

    static QString lockName() { return QString::fromLatin1(vnr3::kOwnerLockName); }

private:
    // Takes over an open descriptor, locked or not; the destructor closes it.
    explicit MemberFolderLock(int fd)
        : m_fd(fd) {}
    int m_fd;
};

int removeStaleMemberFolders(const QString& tempPath) {
    // A folder without a lock is either left by a program killed before it locked it, or being
    // made right now by another one.
    const QDateTime makingSince = QDateTime::currentDateTimeUtc().addSecs(-60);
    // Stricter than the wildcard used for listing: exactly six letters or digits must follow the
    // prefix, as many as the X's in read()'s template. A folder with the prefix and "backup1" has
    // seven and is left alone.
    const QRegularExpression ours(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(kFolderPrefix) + QStringLiteral("[A-Za-z0-9]{6}")));
    int removed = 0;
    const QFileInfoList entries = QDir(tempPath).entryInfoList(
        {kFolderPrefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        // A link is skipped even if it points to a folder, and so are other users' entries, before
        // a lock file is opened.
        if (!ours.match(entry.fileName()).hasMatch() || entry.isSymLink() ||
            entry.ownerId() != ::geteuid())
            continue;
        // The lock is held while the folder goes, so that no program takes it meanwhile.
        std::unique_ptr<MemberFolderLock> lock;
        const auto owner = MemberFolderLock::ownerOf(entry.filePath(), lock);
        // Age matters only without a lock file: such a folder last changed 59 seconds ago stays,
        // one changed 61 seconds ago goes. With a lock that could be taken, it goes at once.
        if (owner == MemberFolderLock::Owner::Running ||
            (owner == MemberFolderLock::Owner::Unknown && entry.lastModified() >= makingSince))
            continue;
        // A folder that could not be removed completely is not counted.
        if (QDir(entry.filePath()).removeRecursively())
            ++removed;
    }
    return removed;
}

MemberFileError MemberFileError::missingTable(const QString& table) {
    MemberFileError error;
    error.kind = MemberFileErrorKind::MissingTable;
    error.message = QStringLiteral("报告文件中找不到输入表“%1”。").arg(table);
    error.table = table;
    return error;
}

MemberFileError MemberFileError::damaged(const QString& file, const QString& detail) {
    MemberFileError error;
    error.kind = MemberFileErrorKind::Damaged;
    error.message =
        QStringLiteral("报告文件“%1”已损坏，无法读取。").arg(QDir::toNativeSeparators(file));
    error.detail = printableText(detail);
    return error;
}

// Defined here, not in the header, because destroying the unique_ptr members needs the full types
// of QTemporaryDir and MemberFolderLock, which the header only declares.
MemberFileSnapshot::MemberFileSnapshot() = default;
MemberFileSnapshot::MemberFileSnapshot(MemberFileError error)
    : m_error(std::move(error)) {}
MemberFileSnapshot::MemberFileSnapshot(MemberFileSnapshot&&) noexcept = default;
MemberFileSnapshot& MemberFileSnapshot::operator=(MemberFileSnapshot&&) noexcept = default;
MemberFileSnapshot::~MemberFileSnapshot() = default;

// The error kind alone is not enough: a default-constructed snapshot has no error but no folder
// either, and must not count as valid.
bool MemberFileSnapshot::isValid() const {
    return m_error.kind == MemberFileErrorKind::None && m_dir;
}

QString MemberFileSnapshot::databasePath() const {
    return isValid() ? m_databasePath : QString();
}

// False both for an optional table reported absent and for one never asked for; absentTables()
// tells them apart.
bool MemberFileSnapshot::hasTable(const QString& table) const {
    return m_rows.contains(table.toLower());
}

// An existing but empty table gives 0, so test for -1, not for zero, to find a missing one.
qint64 MemberFileSnapshot::rowCount(const QString& table) const {
    return m_rows.value(table.toLower(), -1);
}

MemberFileReader::MemberFileReader()
    : m_program(defaultProgram()) {}

MemberFileReader::MemberFileReader(QString readerProgram)
    : m_program(std::move(readerProgram)) {}

// applicationDirPath() needs the QCoreApplication object, so a default-constructed reader has to
// come after it.
QString MemberFileReader::defaultProgram() {
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("varnel-vnr3-reader"));
}

// Only a bad table list throws, before anything is started; the failures checked below come back
// as an error in the snapshot.
MemberFileSnapshot MemberFileReader::read(const QString& filePath, const QString& password,
                                          const QStringList& tables) const {
    const QList<TableRequest> requests = parseRequests(tables);
    const QString shown = QDir::toNativeSeparators(filePath);
    using Kind = MemberFileErrorKind;

    if (!QFileInfo(m_program).isExecutable())
        return failure(Kind::ReaderUnavailable, QStringLiteral("找不到报告文件读取程序“%1”。")
                                                    .arg(QDir::toNativeSeparators(m_program)));
    // The copy holds a member's data: a folder for the user alone (mkdtemp's 0700, made sure
    // of), marked as this program's by its owner lock, and removed with the snapshot, by the
    // reader when this program dies first, or by the next start of any instance after a crash.
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + u'/' + kFolderPrefix +
                                               QStringLiteral("XXXXXX"));
    if (!dir->isValid() ||
        !QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return failure(Kind::ReaderUnavailable,
                       QStringLiteral("无法建立读取报告文件所需的临时文件夹。"),
                       dir->errorString());
    auto lock = MemberFolderLock::take(dir->path());
    if (!lock)
        return failure(Kind::ReaderUnavailable,
                       QStringLiteral("无法建立读取报告文件所需的临时文件夹。"),
                       QStringLiteral("the folder's owner lock cannot be taken"));
    const QString databasePath = dir->filePath(QStringLiteral("member.sqlite"));

    QProcess process;
    process.setProgram(m_program);
    // The path is made absolute so that it does not depend on a working folder. The table list
    // keeps its '?' marks: "setting" and "?documents" are passed as "setting,?documents".
    process.setArguments({QFileInfo(filePath).absoluteFilePath(), databasePath, tables.join(',')});
    // The reader's standard error holds only libmdb's chatter about damaged pages.
    process.setStandardErrorFile(QProcess::nullDevice());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(vnr3::kParentEnv),
                       QString::number(QCoreApplication::applicationPid()));
    process.setProcessEnvironment(environment);
    // One deadline covers starting and finishing: with a limit of 60 s and a start that took 2 s,
    // 58 s remain for the read.
    const QDeadlineTimer deadline(m_timeLimit);
    process.start();
    // An expired deadline has 0 ms left. The floor of 1 also keeps a negative number away from
    // QProcess, which would take -1 as waiting without limit.
    if (!process.waitForStarted(int(std::max<qint64>(deadline.remainingTime(), 1))))
        return failure(Kind::ReaderUnavailable,
                       QStringLiteral("无法启动报告文件读取程序“%1”。")
                           .arg(QDir::toNativeSeparators(m_program)),
                       process.errorString());
    // The password goes through standard input so that it never shows in a process list.
    process.write(password.toUtf8());
    // The end of input marks the end of the password, as no line break is added; QProcess still
    // sends what is buffered before it closes the channel.
    process.closeWriteChannel();
    if (!process.waitForFinished(int(std::max<qint64>(deadline.remainingTime(), 1)))) {
        // The second wait lets the killed reader end before the return deletes the folder it was
        // writing to.
        process.kill();
        process.waitForFinished();
        // The limit is shown in seconds: 60000 ms reads as 60, 1500 ms as 1.5.
        return failure(Kind::Damaged,
                       QStringLiteral("读取报告文件“%1”超过 %2 秒仍未完成，文件可能已损坏。")
                           .arg(shown)
                           .arg(double(m_timeLimit.count()) / 1000.0),
                       QStringLiteral("time limit reached"));
    }
    const QString crashed =
        QStringLiteral("读取报告文件“%1”时读取程序异常终止，文件可能已损坏。").arg(shown);
    // Tested before the exit code, which means nothing after a crash.
    if (process.exitStatus() == QProcess::CrashExit)
        return failure(Kind::Damaged, crashed, process.errorString());

    // A final line feed leaves an empty last piece: "ok\n" splits into "ok" and "". Just one such
    // piece is dropped, so an extra blank line still fails the count below.
    QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString garbage =
        QStringLiteral("读取报告文件“%1”时读取程序返回了无法识别的结果，文件可能已损坏。")
            .arg(shown);
    const int code = process.exitCode();

    if (code != vnr3::ExitOk) {
        QString detail;
        if (lines.size() == 1 && lines.first().startsWith("error\t")) {
            const QList<QByteArray> fields = lines.first().split('\t');
            // The detail starts at the third field and may hold tabs itself, so the rest is joined
            // again: fields "a" and "b" give "a\tb". Anything but a single "error" line leaves it
            // empty.
            detail = QString::fromUtf8(fields.mid(2).join('\t'));
        }
        // The exit code alone picks the kind of error; the detail only accompanies it, except for
        // a missing table, where it has to name the table.
        switch (code) {
        case vnr3::ExitCannotOpen:
            return failure(Kind::CannotOpen, QStringLiteral("无法打开报告文件“%1”。").arg(shown),
                           detail);
        case vnr3::ExitNotJet:
            return failure(
                Kind::NotJetDatabase,
                QStringLiteral("无法识别的数据库格式“%1”：该文件不是 Jet 数据库。").arg(shown),
                detail);
        case vnr3::ExitUnsupportedVersion:
            return failure(
                Kind::UnsupportedVersion,
                QStringLiteral("不支持的数据库版本“%1”：只能导入 Jet 4 格式的日志报告文件。")
                    .arg(shown),
                detail);
        case vnr3::ExitWrongPassword:
            return failure(
                Kind::WrongPassword,
                QStringLiteral("无效的密码：报告文件“%1”的数据库密码与设置中的报告文件密码不一致。")
                    .arg(shown),
                detail);
        case vnr3::ExitMissingTable:
            // Looks the reported name up among the requests, so the error carries the spelling
            // asked for. A name nobody asked for means the answer cannot be relied on.
            for (const auto& request : requests)
                if (request.name.compare(detail, Qt::CaseInsensitive) == 0) {
                    MemberFileError error = MemberFileError::missingTable(request.name);
                    return MemberFileSnapshot(std::move(error));
                }
            return failure(Kind::Damaged, garbage, detail);
        case vnr3::ExitDamaged:
            return MemberFileSnapshot(MemberFileError::damaged(filePath, detail));
        case vnr3::ExitOutputFailed:
            return failure(Kind::ReaderUnavailable,
                           QStringLiteral("读取报告文件“%1”所需的临时文件无法写入。").arg(shown),
                           detail);
        case vnr3::ExitUsage:
            return failure(Kind::ReaderUnavailable,
                           QStringLiteral("报告文件读取程序“%1”不接受这次调用。")
                               .arg(QDir::toNativeSeparators(m_program)),
                           detail);
        default:
            return failure(Kind::Damaged, crashed, QStringLiteral("exit code %1").arg(code));
        }
    }

    // A successful run names every table asked for, in order, then says ok.
    MemberFileSnapshot snapshot;
    // Exit code 0 is not enough: three requested tables need exactly four lines, the last being
    // "ok".
    if (lines.size() != requests.size() + 1 || lines.last() != "ok")
        return failure(Kind::Damaged, garbage);
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        const QString name = fields.size() > 1 ? QString::fromUtf8(fields[1]) : QString();
        // Compared with case, at the same position: the reader has to repeat the name as it was
        // asked for, not as the file spells it.
        if (name != requests[i].name)
            return failure(Kind::Damaged, garbage);
        bool ok = false;
        // A written table reads "table", name, row count, as in "table\taccounts\t12". A negative
        // count is refused, since rowCount() uses -1 for a table not written.
        if (fields.size() == 3 && fields[0] == "table") {
            const qint64 rows = fields[2].toLongLong(&ok);
            if (!ok || rows < 0)
                return failure(Kind::Damaged, garbage);
            snapshot.m_rows.insert(name.toLower(), rows);
        } else if (fields.size() == 2 && fields[0] == "absent" && requests[i].optional) {
            // "absent" is accepted only for a table marked optional; for a required one it falls
            // through to the error below.
            snapshot.m_absent.append(name);
        } else {
            return failure(Kind::Damaged, garbage);
        }
    }
    if (!QFileInfo(databasePath).isFile())
        return failure(Kind::Damaged, garbage);
    // Handing over the folder comes last: until `m_dir` is set the snapshot is not valid, and from
    // here on the folder lives as long as the snapshot.
    snapshot.m_lock = std::move(lock);
    snapshot.m_dir = std::move(dir);
    snapshot.m_databasePath = databasePath;
    return snapshot;
}
