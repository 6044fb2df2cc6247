// The programs whose death the lifetime and import tests stage (a program of its own, not a
// test, so that no test run lists them):
//   varnel-test-child reader-parent READER FILE  starts the reader on FILE, a pipe nobody writes
//                                                to, so that the reader waits until it is ended
//   varnel-test-child hold READER FILE           reads FILE and holds its copy, as an import does
//                                                while it merges; FILE.holding says it is held
//   varnel-test-child import READER FOLDER       imports FOLDER/member.vnr3 into
//                                                FOLDER/teamdata.vnd and stops for good at step 8;
//                                                FOLDER/stopped says it has stopped
//   varnel-test-child second-copy - FILE         a second copy of the program on the database
//                                                FILE: reads it, says so in FILE.ready, waits
//                                                for FILE.go, then marks row 3 of its table t and
//                                                reads it back (exit 0; 4 when refused)
//   varnel-test-child copy - FILE                a copy of the program on the database FILE:
//                                                runs each line of its standard input as one
//                                                statement and answers on a line of its own
//                                                ("ok" and the first value or the rows changed,
//                                                or "refused:" and the message shown); at the
//                                                input's end closes its handle, which folds the
//                                                log as the program's end does; the line
//                                                HOLD LOG HEADER makes its next write of a log's
//                                                header (a fresh start of the log) wait, once:
//                                                FILE.held says it waits, FILE.go lets it go on
// The member-file password of the first two comes on the standard input.

#include "core/global.h"
#include "core/progress.h"
#include "home/input_vnr3.h"
#include "platform/db/connection.h"
#include "platform/memberfile/memberfilereader.h"
#include "support/fakes.h"
#include "support/guardedmode.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QThread>
#include <memory>
#include <sqlite3.h>

namespace {

[[noreturn]] void waitForTheEnd() {
    for (;;)
        QThread::sleep(1);
}

QString readPassword() {
    QTextStream in(stdin);
    return in.readLine();
}

int importUntilStep8(const QString& reader, const QDir& dir) {
    g_ConnString = dir.filePath(QStringLiteral("teamdata.vnd"));
    FakeDialogs dialogs;
    dialogs.fileNames.push_back(dir.filePath(QStringLiteral("member.vnr3")));
    struct Stop : ProgressDisplay {
        QString marker;
        void ShowStatus(int, int index) override {
            if (index < 8)
                return;
            QFile(marker).open(QIODevice::WriteOnly);
            waitForTheEnd();
        }
    } stop;
    stop.marker = dir.filePath(QStringLiteral("stopped"));
    setProgressDisplay(&stop);
    ReportImportHooks hooks;
    hooks.reader = MemberFileReader(reader);
    Input_Vnr3(hooks);
    return 3; // the import ended before it was killed
}

bool waitForFile(const QString& path) {
    for (int i = 0; i < 3000 && !QFile::exists(path); ++i)
        QThread::msleep(10);
    return QFile::exists(path);
}

int secondCopy(const QString& file) {
    try {
        const auto conn = Connection::open(file);
        conn->scalar(QStringLiteral("SELECT COUNT(*) FROM t"));
        QFile(file + QStringLiteral(".ready")).open(QIODevice::WriteOnly);
        if (!waitForFile(file + QStringLiteral(".go")))
            return 5;
        conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id = 3"));
        return conn->scalar(QStringLiteral("SELECT marked FROM t WHERE id = 3")).toLong() == 1 ? 0
                                                                                               : 6;
    } catch (const ComError& e) {
        QTextStream(stderr) << e.description() << '\n';
        return 4;
    }
}

// Holds the next write of a log's header (32 bytes at its start) until a file says go, through
// the write call of SQLite's unix VFS.
struct HeaderHold {
    using Pwrite = ssize_t (*)(int, const void*, std::size_t, off_t);
    static inline Pwrite real = nullptr;
    static inline QString file;
    static inline bool armed = false;

    static ssize_t pwrite(int fd, const void* bytes, std::size_t n, off_t at) {
        if (armed && n == 32 && at == 0 &&
            QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd))
                .endsWith(QLatin1String("-wal"))) {
            armed = false;
            QFile(file + QStringLiteral(".held")).open(QIODevice::WriteOnly);
            waitForFile(file + QStringLiteral(".go"));
        }
        return real(fd, bytes, n, at);
    }

    static void arm(const QString& database) {
        sqlite3_vfs* unix = sqlite3_vfs_find("unix");
        if (!real) {
            real = reinterpret_cast<Pwrite>(unix->xGetSystemCall(unix, "pwrite64"));
            unix->xSetSystemCall(unix, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(pwrite));
        }
        file = database;
        armed = true;
    }
};

int copyOnCommand(const QString& file) {
    std::shared_ptr<Connection> conn;
    QTextStream in(stdin), out(stdout);
    for (QString sql; in.readLineInto(&sql);) {
        QString answer;
        if (sql == QLatin1String("HOLD LOG HEADER")) {
            HeaderHold::arm(file);
            out << "ok\n";
            out.flush();
            continue;
        }
        try {
            if (!conn) {
                conn = Connection::open(file);
                conn->handle(); // closed at the end, not kept for a next connection
            }
            const bool rows =
                sql.startsWith(QLatin1String("SELECT")) || sql.startsWith(QLatin1String("PRAGMA"));
            answer = QStringLiteral("ok ") +
                     (rows ? conn->scalar(sql).str() : QString::number(conn->execute(sql)));
        } catch (const ComError& e) {
            answer = QStringLiteral("refused: ") + e.description();
        }
        out << answer.replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
        out.flush();
    }
    conn.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    guarded_mode::startUnguarded();
    if (argc != 4)
        return 2;
    const QString role = QString::fromLocal8Bit(argv[1]);
    const QString reader = QString::fromLocal8Bit(argv[2]);
    const QString file = QString::fromLocal8Bit(argv[3]);
    if (role == QLatin1String("reader-parent")) {
        MemberFileReader(reader).read(file, readPassword(), {QStringLiteral("setting")});
        return 0;
    }
    if (role == QLatin1String("hold")) {
        const MemberFileSnapshot held =
            MemberFileReader(reader).read(file, readPassword(), {QStringLiteral("setting")});
        if (!held.isValid())
            return 3;
        QFile(file + QStringLiteral(".holding")).open(QIODevice::WriteOnly);
        waitForTheEnd();
    }
    if (role == QLatin1String("second-copy"))
        return secondCopy(file);
    if (role == QLatin1String("copy"))
        return copyOnCommand(file);
    if (role == QLatin1String("import"))
        return importUntilStep8(reader, QDir(file));
    return 2;
}
