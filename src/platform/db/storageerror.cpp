#include "platform/db/storageerror.h"

#include "platform/db/fileid.h"
#include "platform/db/filemode.h"
#include "platform/db/keptlog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <cerrno>
#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace storage {

namespace {

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The folder of `path` as the user is shown it.
QString shownFolder(const QString& path) {
    return native(QFileInfo(path).absolutePath());
}

bool writable(const QString& path) {
    return ::writable(QFile::encodeName(path).toStdString());
}

// Why the team database at `path` cannot be written, naming the file or folder that the user
// may not write and what to do; empty when all of them may be written (a read-only disk, or the
// rights given since the program opened it).
QString teamWriteRefusal(const QString& path) {
    // Every one of them is named: a user who mends only the first meets the next at the start.
    QStringList refusals;
    if (QFileInfo::exists(path) &&
        !file_mode::writableByUser(QFile::encodeName(path).toStdString()))
        refusals << QStringLiteral("团队数据库“%1”是只读的，当前用户没有写入它的权限。请让当前用户"
                                   "可以写入这个文件")
                        .arg(native(path));
    // SQLite keeps them beside the file that a link at the path leads to.
    const QFileInfo at(path);
    const QString file =
        at.isSymLink() && !at.canonicalFilePath().isEmpty() ? at.canonicalFilePath() : path;
    const QString folder = QFileInfo(file).absolutePath();
    if (!writable(folder))
        refusals << QStringLiteral("当前用户没有在文件夹“%1”中写入的权限，团队数据库“%2”需要在这个"
                                   "文件夹中建立和改写它的日志文件。请让当前用户可以写入这个文件夹")
                        .arg(native(folder), native(path));
    // SQLite's log and the log's index beside it, which a start on a read-only database leaves
    // read-only too.
    const QString log = file + QStringLiteral("-wal");
    if (QFileInfo::exists(log) && !writable(log))
        refusals << QStringLiteral(
                        "当前用户没有写入文件“%1”的权限，这是团队数据库“%2”的日志文件，其中"
                        "可能有还没有写入数据库的数据，不能删除。请让当前用户可以写入这个文件")
                        .arg(native(log), native(path));
    const QString index = file + QStringLiteral("-shm");
    if (QFileInfo::exists(index) && !writable(index))
        refusals << QStringLiteral("当前用户没有写入文件“%1”的权限，这是团队数据库“%2”的日志索引，"
                                   "由程序自动建立。请关闭程序，删除这个文件（或者让当前用户可以"
                                   "写入它）")
                        .arg(native(index), native(path));
    if (refusals.isEmpty())
        return {};
    return refusals.join(QStringLiteral("；另外，")) + QStringLiteral("，然后重新启动程序。");
}

// How the user puts a backup of the team database at `path` back. SQLite replays the log beside
// the path into whatever file it finds there at the next start: the log and its index must go
// first, while the program, which uses them, has ended.
QString restoreFromBackup(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    return QStringLiteral("请从备份恢复团队数据库：先退出程序，把文件夹“%1”中的“%2-wal”和“%2-shm”"
                          "两个文件（如果有）移到别的文件夹，再把备份放回这个文件夹，命名为“%2”，"
                          "然后重新启动程序。这两个文件是原来数据库的日志和日志索引，不先移走，"
                          "日志就会被写入备份，把它损坏。")
        .arg(shownFolder(path), name);
}

// Whether the disk holding the folder `folder` has almost no room left for this user: less than
// SQLite needs to grow a log or its index by a few pages. A file system that tells no size (no
// blocks: a FUSE file system without statfs, some network disks) tells nothing of its room.
bool noRoomAt(const QString& folder) {
    constexpr unsigned long long kLittleRoom = 1 << 20;
    struct statvfs disk {};
    return ::statvfs(QFile::encodeName(folder).constData(), &disk) == 0 && disk.f_blocks > 0 &&
           static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < kLittleRoom;
}

// The fault of a failed SQLite call on the file `path`. A failed write (or growth) of the file,
// its log or its index whose system error tells nothing is a full disk when the disk has no room
// left: SQLite gives no error number for its failed growth of the log's index.
Fault faultAt(const QString& path, int extendedCode, int systemError) {
    const Fault fault = FaultOfSqlite(extendedCode, systemError);
    switch (extendedCode) {
    case SQLITE_IOERR:
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_TRUNCATE:
    case SQLITE_IOERR_SHMSIZE:
        return systemError == 0 && noRoomAt(QFileInfo(path).absolutePath()) ? Fault::DiskFull
                                                                            : fault;
    default:
        return fault;
    }
}

} // namespace

Fault FaultOfErrno(int systemError) {
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
        return Fault::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return Fault::NoRight;
    case ENOENT:
    case ENOTDIR:
        return Fault::Missing;
    case EIO:
        return Fault::DiskError;
    default:
        return Fault::Other;
    }
}

Fault FaultOfSqlite(int extendedCode, int systemError) {
    if (extendedCode == SQLITE_READONLY_DBMOVED)
        return Fault::Replaced;
    switch (extendedCode & 0xff) {
    case SQLITE_FULL:
        return Fault::DiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Fault::InUse;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return Fault::NoRight;
    case SQLITE_NOTADB:
        return Fault::NotADatabase;
    case SQLITE_CORRUPT:
        return Fault::Damaged;
    case SQLITE_CANTOPEN: {
        const Fault fault = FaultOfErrno(systemError);
        return fault == Fault::Other || fault == Fault::DiskError ? Fault::Missing : fault;
    }
    case SQLITE_IOERR: {
        // A full disk shows as a failed write of the log's index (SQLITE_IOERR_SHMSIZE) or of
        // the file itself, with the system's reason behind it.
        const Fault fault = FaultOfErrno(systemError);
        return fault == Fault::DiskFull || fault == Fault::NoRight ? fault : Fault::DiskError;
    }
    default:
        return Fault::Other;
    }
}

ComError FileWriteError(const QString& path, int systemError) {
    const QString file = native(path);
    const QString folder = shownFolder(path);
    QString text;
    switch (FaultOfErrno(systemError)) {
    case Fault::DiskFull:
        text = QStringLiteral("磁盘空间已满：文件夹“%1”所在的磁盘没有剩余空间，文件“%2”没有保存。"
                              "请腾出磁盘空间后再试。")
                   .arg(folder, file);
        break;
    case Fault::NoRight:
        text = QStringLiteral("没有在文件夹“%1”中写入文件的权限，或者这个磁盘是只读的：文件“%2”"
                              "没有保存。")
                   .arg(folder, file);
        break;
    case Fault::Missing:
        text = QStringLiteral("文件夹“%1”不存在，文件“%2”没有保存。").arg(folder, file);
        break;
    case Fault::DiskError:
        text = QStringLiteral("写入文件“%1”时磁盘出错，文件没有保存。请检查磁盘后再试。").arg(file);
        break;
    default:
        text = QStringLiteral("无法写入文件“%1”（系统错误 %2），文件没有保存。")
                   .arg(file)
                   .arg(systemError);
        break;
    }
    return ComError(75, text, path);
}

ComError DatabaseError(DatabaseKind kind, const QString& path, int extendedCode, int systemError,
                       const QString& engineText, const QString& source) {
    const bool team = kind == DatabaseKind::Team;
    const QString named = team ? QStringLiteral("团队数据库“%1”").arg(native(path))
                               : QStringLiteral("文件“%1”").arg(native(path));
    const QString restore = team ? restoreFromBackup(path) : QString();
    const Fault fault = faultAt(path, extendedCode, systemError);
    QString text;
    switch (fault) {
    case Fault::DiskFull:
        text = QStringLiteral("磁盘空间已满：文件夹“%1”所在的磁盘没有剩余空间，无法写入%2。"
                              "已经保存的数据没有丢失；请腾出磁盘空间后再试。")
                   .arg(shownFolder(path),
                        team ? QStringLiteral("团队数据库") : QStringLiteral("文件"));
        break;
    case Fault::InUse:
        text = named + QStringLiteral("正被另一个程序使用。请关闭那个程序后再试。");
        break;
    case Fault::NoRight:
        // Handles opened while the file could not be written stay read-only: only a new start
        // opens it for writing again.
        if (team)
            text = teamWriteRefusal(path);
        if (text.isEmpty())
            text = QStringLiteral("没有写入%1的权限，或者它所在的磁盘是只读的。").arg(named) +
                   (team ? QStringLiteral("请让当前用户可以写入这个文件和它所在的文件夹，然后重新"
                                          "启动程序。")
                         : QStringLiteral("请检查这个文件和它所在文件夹的权限。"));
        break;
    case Fault::Missing:
        text = QStringLiteral("找不到%1。").arg(named) +
               (team ? QStringLiteral("请把它放回原处，然后重新启动程序。如果找不回来，") + restore
                     : QString());
        break;
    case Fault::NotADatabase:
        text = named + QStringLiteral("不是数据库文件，或者已经损坏。") + restore;
        break;
    case Fault::Damaged:
        text = named + QStringLiteral("已经损坏。") + restore;
        break;
    case Fault::Replaced: {
        if (team) {
            kept_log::Kept kept;
            kept.how =
                systemError == ENOENT ? kept_log::Taken::Removed : kept_log::Taken::WrittenOver;
            kept.log = QFile::encodeName(engineText).toStdString();
            const ComError taken = TakenError(path, kept, source);
            return ComError(taken.number(), taken.description(), taken.source(), fault);
        }
        text = named + QStringLiteral("在程序运行时被换成了另一个文件，或者被删除了，"
                                      "刚才的操作没有执行。");
        break;
    }
    case Fault::DiskError:
        text = QStringLiteral("读写%1时磁盘出错。请检查磁盘后再试。").arg(named);
        break;
    case Fault::SchemaGap: // no result code tells it
    case Fault::Other:
        text = (team ? QStringLiteral("团队数据库") : named) +
               QStringLiteral("没有执行这项操作：") + engineText;
        break;
    }
    return ComError(ComError::ProviderError, text, source, fault);
}

SchemaGap SchemaGapOf(const QString& engineText) {
    static const QRegularExpression table(QStringLiteral("no such table: (?:\\w+\\.)?(\\w+)$"));
    static const QRegularExpression column(QStringLiteral(
        "(?:no such column: (?:(?:\\w+\\.)?(\\w+)\\.)?(\\w+)|table (\\w+) has no column "
        "named (\\w+))$"));
    if (const QRegularExpressionMatch m = table.match(engineText); m.hasMatch())
        return {{m.captured(1)}, {}};
    if (const QRegularExpressionMatch m = column.match(engineText); m.hasMatch()) {
        if (m.hasCaptured(2))
            return {{}, m.captured(2), false, m.captured(1)};
        return {{m.captured(3)}, m.captured(4)};
    }
    return {};
}

ComError SchemaGapError(const QString& path, const SchemaGap& gap, long number,
                        const QString& source) {
    const QString named = QStringLiteral("团队数据库“%1”").arg(native(path));
    QString text;
    if (gap.keyless)
        text = named + QStringLiteral("的表“%1”没有主键，这个表可能在程序关闭时被改动或重建了，"
                                      "程序无法保存对它的改动，")
                           .arg(gap.tables.value(0));
    else if (gap.column.isEmpty())
        text =
            named + QStringLiteral(
                        "中没有表“%1”，它可能在程序关闭时被改名或删除了，程序无法读写这部分数据，")
                        .arg(gap.tables.value(0));
    else if (gap.tables.isEmpty())
        text =
            named + QStringLiteral(
                        "的表中没有列“%1”，它所在的表可能在程序关闭时被改动或重建了，程序无法读写"
                        "这部分数据，")
                        .arg(gap.column);
    else if (gap.tables.size() == 1)
        text = named +
               QStringLiteral("的表“%1”中没有列“%2”，这个表可能在程序关闭时被改动或重建了，程序无法"
                              "读写这部分数据，")
                   .arg(gap.tables.front(), gap.column);
    else // the statement reads each of them, and may have meant any
        text = named +
               QStringLiteral("的表“%1”中都没有列“%2”，这些表可能在程序关闭时被改动或重建了，程序"
                              "无法读写这部分数据，")
                   .arg(gap.tables.join(QStringLiteral("”、“")), gap.column);
    return ComError(number, text + QStringLiteral("刚才的操作没有完成。") + restoreFromBackup(path),
                    source, Fault::SchemaGap);
}

ComError TakenError(const QString& path, const kept_log::Kept& kept, const QString& source,
                    bool atEnd) {
    const QString named = QStringLiteral("团队数据库“%1”").arg(native(path));
    const QString name = QFileInfo(path).fileName();
    const QString folder = shownFolder(path);
    const QString copy = native(QFile::decodeName(kept.copy.c_str()));
    const QString log = native(QFile::decodeName(kept.log.c_str()));
    // A log of saved work that could not be moved is replayed into whatever file is at the path
    // when it is next opened: the user must move it first.
    const QString logLeft =
        kept.logLeft.empty()
            ? QString()
            : QStringLiteral("日志文件“%1”里有本次运行中保存的修改，程序没能把它改名保留（系统错误 "
                             "%2）。请在重新启动程序之前把它移到别的文件夹（必要时先让当前用户可以"
                             "写入文件夹“%3”），否则它会被写入现在的“%4”，把这个文件损坏。")
                  .arg(native(QFile::decodeName(kept.logLeft.c_str())))
                  .arg(kept.logError)
                  .arg(folder, name);
    const QString all = QStringLiteral("全部数据（包括本次运行中保存的修改）");
    // At the end no operation was refused, and the program is ending anyway.
    const QString refused = atEnd ? QString() : QStringLiteral("刚才的操作没有执行。");
    const QString quit = atEnd ? QString() : QStringLiteral("请退出程序，");
    QString text;
    switch (kept.how) {
    case kept_log::Taken::MovedAway:
        text = named + QStringLiteral("在程序运行时被移走或改名了。") + refused;
        // Without a copy, its log was folded into it: the file holds everything.
        if (copy.isEmpty() && kept.copyError == 0)
            return ComError(ComError::ProviderError,
                            text + QStringLiteral("它的") + all +
                                QStringLiteral("都在移走后的文件中。要继续使用它，%1把那个文件放回"
                                               "文件夹“%2”，命名为“%3”，然后重新启动程序。")
                                    .arg(quit, folder, name),
                            source);
        break;
    case kept_log::Taken::WrittenOver:
        text = named +
               QStringLiteral("在程序运行时被另一个程序改写了（例如把备份复制到了它的位置）。") +
               (atEnd ? QString()
                      : QStringLiteral("为了不损坏它，刚才的操作没有执行，没有写入任何文件。")) +
               QStringLiteral("原来文件的内容已经不在了。");
        // What is known of the file now at the path, checked on its own with the log aside: a
        // copy put back while copies of the program wrote or folded may hold their pages.
        if (!kept.whole)
            text += QStringLiteral("程序没能检查现在这个文件是否完整。");
        else if (*kept.whole)
            text += QStringLiteral("现在的团队数据库是复制进来的文件，单独检查是完整的。");
        else
            // Also a file that was damaged, or no database, before it was put back.
            text += QStringLiteral("现在的团队数据库是复制进来的文件，单独检查已经损坏，不能再使用"
                                   "（复制进来的文件本身可能已经损坏，也可能在复制时混入了本程序"
                                   "正在写入的内容）。请关闭所有打开它的本程序，再重新放回一份完好"
                                   "的备份。");
        if (!log.isEmpty())
            text += QStringLiteral("本次运行中保存、还没有并入原来文件的修改不在现在的文件中，"
                                   "已改名保留在日志文件“%1”里；这个日志只能配合被改写之前的那个"
                                   "文件使用，不能用于现在的文件。")
                        .arg(log);
        text += logLeft;
        if (kept.whole == false)
            text += restoreFromBackup(path);
        else if (!atEnd)
            text += QStringLiteral("请重新启动程序。");
        return ComError(ComError::ProviderError, text, source);
    case kept_log::Taken::Removed:
        text = named + QStringLiteral("在程序运行时被删除了。") + refused;
        break;
    case kept_log::Taken::MovedOver:
        text = named +
               QStringLiteral("在程序运行时被另一个文件替换了（例如把备份移到了它的位置）。") +
               (atEnd ? QString() : QStringLiteral("刚才的操作没有执行，哪个文件也没有写入。"));
        break;
    case kept_log::Taken::Relinked: {
        // Nothing moved: the link changed, and the file is still where it led.
        const QString linked = native(QFile::decodeName(kept.linked.c_str()));
        text = QStringLiteral("程序是通过链接打开团队数据库“%1”的，当时它指向文件“%2”；")
                   .arg(native(path), linked) +
               (QFileInfo::exists(path) ? QStringLiteral("现在这个路径指向了另一个文件。")
                                        : QStringLiteral("现在这个路径不指向任何文件了。")) +
               refused;
        if (copy.isEmpty() && kept.copyError == 0)
            return ComError(ComError::ProviderError,
                            text + QStringLiteral("它的") + all +
                                QStringLiteral("都在文件“%1”中。要继续使用它，%2让“%3”重新指向"
                                               "那个文件，然后重新启动程序。")
                                    .arg(linked, quit, native(path)),
                            source);
        break;
    }
    }
    if (copy.isEmpty()) {
        QString why;
        switch (FaultOfErrno(kept.copyError)) {
        case Fault::DiskFull:
            why = QStringLiteral("磁盘空间已满。请腾出磁盘空间");
            break;
        case Fault::NoRight:
            why = QStringLiteral("当前用户没有在这个文件夹中写入的权限。请让当前用户可以写入它");
            break;
        default:
            why = QStringLiteral("写入时出错。请检查磁盘");
            break;
        }
        text += QStringLiteral("程序没能把它的%1保存到文件夹“%2”中：").arg(all, folder) + why;
        text += atEnd ? QStringLiteral("。")
                      : QStringLiteral("，然后再做一次刚才的操作，程序会再保存一次。在那之前请不要"
                                       "退出程序，否则这些数据会丢失。");
        return ComError(ComError::ProviderError, text, source);
    }
    switch (kept.how) {
    case kept_log::Taken::Removed:
        text += QStringLiteral("删除前的");
        break;
    case kept_log::Taken::MovedAway:
        text += QStringLiteral("移走前的");
        break;
    case kept_log::Taken::Relinked:
        text += QStringLiteral("链接改变前的");
        break;
    default:
        text += QStringLiteral("被替换前的");
        break;
    }
    text += all + QStringLiteral("已保存为“%1”。").arg(copy);
    switch (kept.how) {
    case kept_log::Taken::MovedOver:
        text += QStringLiteral("要继续使用这些数据，%1把现在的“%2”移到别处，再把保存的文件改名"
                               "为“%2”，然后重新启动程序；要使用现在的文件，重新启动程序即可。")
                    .arg(quit, name);
        break;
    case kept_log::Taken::Relinked:
        text += QStringLiteral("要继续使用这些数据，%1让“%2”指向这个文件，然后重新启动程序。")
                    .arg(quit, native(path));
        break;
    default:
        text += QStringLiteral("要继续使用这些数据，%1把这个文件改名为“%2”，然后重新启动程序。")
                    .arg(quit, name);
        break;
    }
    return ComError(ComError::ProviderError, text + logLeft, source);
}

ComError LostBytesError(const QString& path, const QString& source) {
    return ComError(ComError::ProviderError,
                    QStringLiteral("读取团队数据库“%1”时出错：文件在读取时变短了，或者磁盘读取"
                                   "失败。刚才的操作没有执行，已经保存的数据没有改动。请稍后再试；"
                                   "如果一再出现，请检查磁盘。")
                        .arg(native(path)),
                    source);
}

} // namespace storage
