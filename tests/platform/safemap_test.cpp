// The fault handler of the team database's maps: a read past the end of a mapped file that shrank
// reads zeros and is counted, when the map is one the watched VFS reported; any other SIGBUS goes
// to the action the process had before, as it would have without the handler.
#include "platform/db/safemap.h"

#include "platform/db/connection.h"
#include "support/scratchdb.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr long kPages = 4;

// A file of kPages pages of 'x' in a folder of its own.
QByteArray filledFile(const QTemporaryDir& dir, const char* name) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QByteArray(int(kPages * ::sysconf(_SC_PAGESIZE)), 'x')) < 0)
        std::abort();
    return QFile::encodeName(path);
}

// Which map a case reports, and where it then reads.
enum class Reported {
    WholeMap,      // the map, its whole length known
    FirstByteOnly, // the map, only its first byte known (a map grown since, a read copying from it)
    Nothing,       // no map at all
    BelowTheFault, // the map, with a limit that ends before the faulting page
    AnotherFile,   // the map of another file that lies right before the faulting one
};

// In a child process: maps a file, reports it as the case says, shrinks the file to one page and
// reads its last page. Exits 0 when the read gave zeros and was counted against the file.
[[noreturn]] void readPastTheEnd(Reported reported) {
    QTemporaryDir dir;
    const long page = ::sysconf(_SC_PAGESIZE);
    const long length = kPages * page;
    const QByteArray path = filledFile(dir, "mapped");
    const QByteArray before = filledFile(dir, "before");
    // Two maps side by side: the other file's, then the faulting file's.
    auto* area = static_cast<unsigned char*>(
        ::mmap(nullptr, 2 * length, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    const int fd = ::open(path.constData(), O_RDWR);
    const int beforeFd = ::open(before.constData(), O_RDONLY);
    unsigned char* map = area + length;
    if (area == MAP_FAILED || fd < 0 || beforeFd < 0 ||
        ::mmap(area, length, PROT_READ, MAP_SHARED | MAP_FIXED, beforeFd, 0) == MAP_FAILED ||
        ::mmap(map, length, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0) == MAP_FAILED)
        std::_Exit(2);
    struct stat st {};
    ::fstat(fd, &st);
    const int place = safe_map::take(st.st_dev, st.st_ino, length);
    switch (reported) {
    case Reported::WholeMap:
        safe_map::mapped(place, map, length);
        break;
    case Reported::FirstByteOnly:
        safe_map::mapped(place, map, 1);
        break;
    case Reported::Nothing:
        break;
    case Reported::BelowTheFault:
        safe_map::setLimit(place, length - page);
        safe_map::mapped(place, map, 1);
        break;
    case Reported::AnotherFile:
        // Its limit reaches over the faulting map, as a map's limit may reach past its end.
        safe_map::setLimit(place, 2 * length);
        safe_map::mapped(place, area, 1);
        break;
    }
    if (::ftruncate(fd, page) != 0)
        std::_Exit(2);
    const unsigned char* last = map + length - page;
    unsigned sum = 0;
    for (long i = 0; i < page; ++i)
        sum += static_cast<const volatile unsigned char*>(last)[i];
    const bool counted = safe_map::faultCount() == 1 && safe_map::faultsAt(place) == 1;
    // The part of the file still there reads as before.
    std::_Exit(sum == 0 && counted && map[0] == 'x' ? 0 : 1);
}

TEST(SafeMapTest, AFaultIsCaughtOnlyInAReportedMapOfTheShrunkFile) {
    const struct {
        const char* name;
        Reported reported;
        bool caught;
    } cases[] = {{"the map reported whole", Reported::WholeMap, true},
                 {"only the map's first byte reported", Reported::FirstByteOnly, true},
                 {"no map reported", Reported::Nothing, false},
                 {"the map's limit ending before the fault", Reported::BelowTheFault, false},
                 {"another file's map before it reported", Reported::AnotherFile, false}};
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.caught)
            EXPECT_EXIT(readPastTheEnd(c.reported), testing::ExitedWithCode(0), "");
        else
            EXPECT_EXIT(readPastTheEnd(c.reported), testing::KilledBySignal(SIGBUS), "");
    }
}

// A file of kPages pages mapped whole, shared, as SQLite maps the team database.
struct MappedFile {
    int fd = -1;
    const unsigned char* map = nullptr;
    struct stat st {};

    MappedFile(const QTemporaryDir& dir, const char* name) {
        fd = ::open(filledFile(dir, name).constData(), O_RDWR);
        void* at = ::mmap(nullptr, kPages * ::sysconf(_SC_PAGESIZE), PROT_READ, MAP_SHARED, fd, 0);
        if (fd < 0 || at == MAP_FAILED || ::fstat(fd, &st) != 0)
            std::_Exit(2);
        map = static_cast<const unsigned char*>(at);
    }
    int take() const {
        return safe_map::take(st.st_dev, st.st_ino, kPages * ::sysconf(_SC_PAGESIZE));
    }
    // Shrinks the file to one page and reads its last page: the sum of its bytes.
    unsigned readPastTheEnd() const {
        const long page = ::sysconf(_SC_PAGESIZE);
        if (::ftruncate(fd, page) != 0)
            std::_Exit(2);
        unsigned sum = 0;
        for (long i = (kPages - 1) * page; i < kPages * page; ++i)
            sum += static_cast<const volatile unsigned char*>(map)[i];
        return sum;
    }
};

// What SIGBUS did before the fault handler was installed.
enum class Previous {
    Default,        // the default action: the process ends
    OnceAndReturns, // a handler reset once run that notes the signal and returns (a crash reporter)
    Returns,        // a handler that notes the signal and returns
    MapsThePage,    // a handler that puts a page of zeros where the fault was and returns
};

// What raises SIGBUS, and what happens after it.
enum class Raised { FaultOutsideTheMaps, Kill, Queue };
enum class Then {
    Nothing,
    FaultInAMapReportedAfter,   // a place taken before, its map reported after it; a fault there
    FaultAfterAnotherPlaceTaken // a map reported before it, another place taken after; a fault
};

constexpr int kCalledAgain = 3;
constexpr int kQueuedValue = 42;
const std::uintptr_t pageSize = std::uintptr_t(::sysconf(_SC_PAGESIZE));
// What the previous handler saw, and whether it maps a page over the fault.
volatile sig_atomic_t calls = 0, seenCode = 0, seenPid = 0, seenValue = 0, mapsThePage = 0;

void previousHandler(int, siginfo_t* info, void*) {
    // A handler run again for the same signal would run without end.
    calls = calls + 1;
    if (calls > 1)
        ::_exit(kCalledAgain);
    seenCode = info->si_code;
    if (info->si_code <= 0) {
        seenPid = info->si_pid;
        seenValue = info->si_value.sival_int;
    }
    static const char note[] = "<previous ran>";
    if (::write(STDERR_FILENO, note, sizeof note - 1) < 0)
        ::_exit(2);
    if (mapsThePage) {
        const auto page = reinterpret_cast<std::uintptr_t>(info->si_addr) & ~(pageSize - 1);
        ::mmap(reinterpret_cast<void*>(page), pageSize, PROT_READ,
               MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
}

void setPrevious(Previous previous) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_sigaction = previousHandler;
    action.sa_flags = SA_SIGINFO;
    switch (previous) {
    case Previous::Default:
        action.sa_handler = SIG_DFL;
        action.sa_flags = 0;
        break;
    case Previous::OnceAndReturns:
        action.sa_flags |= SA_RESETHAND;
        break;
    case Previous::Returns:
        break;
    case Previous::MapsThePage:
        mapsThePage = 1;
        break;
    }
    ::sigaction(SIGBUS, &action, nullptr);
}

struct HandOnCase {
    const char* name;
    Previous previous;
    Raised raised;
    Then then;
    bool survives; // else the process ends by SIGBUS
};

// In a child process: sets the previous action, installs the fault handler with a place for a
// map, raises SIGBUS as the case says and does what follows. Exits 0 when the previous handler (if
// any) ran once and saw the signal as sent, and only a fault in a reported map was caught.
[[noreturn]] void handOn(const HandOnCase& c) {
    QTemporaryDir dir;
    const MappedFile reported(dir, "reported"), unreported(dir, "unreported");
    setPrevious(c.previous);
    const int place = reported.take();
    if (c.then == Then::FaultAfterAnotherPlaceTaken)
        safe_map::mapped(place, reported.map, 1);
    bool asSent = true;
    switch (c.raised) {
    case Raised::FaultOutsideTheMaps:
        asSent = unreported.readPastTheEnd() == 0 && seenCode == BUS_ADRERR;
        break;
    case Raised::Kill:
        ::kill(::getpid(), SIGBUS);
        asSent = seenCode == SI_USER && seenPid == ::getpid();
        break;
    case Raised::Queue:
        ::sigqueue(::getpid(), SIGBUS, sigval{kQueuedValue});
        asSent = seenCode == SI_QUEUE && seenPid == ::getpid() && seenValue == kQueuedValue;
        break;
    }
    std::uint64_t faults = 0;
    if (c.then == Then::FaultInAMapReportedAfter)
        safe_map::mapped(place, reported.map, 1);
    else if (c.then == Then::FaultAfterAnotherPlaceTaken)
        unreported.take();
    if (c.then != Then::Nothing) {
        faults = 1;
        asSent = asSent && reported.readPastTheEnd() == 0;
    }
    const bool ranOnce = c.previous == Previous::Default || calls == 1;
    std::_Exit(asSent && ranOnce && safe_map::faultCount() == faults ? 0 : 1);
}

TEST(SafeMapTest, ASignalNotOfTheMapsGoesToThePreviousActionAsItWouldHave) {
    using enum Previous;
    using enum Raised;
    using enum Then;
    const HandOnCase cases[] = {
        {"a fault outside the maps, to a handler reset once run that returns", OnceAndReturns,
         FaultOutsideTheMaps, Nothing, false},
        {"a fault outside the maps, to a handler that maps a page", MapsThePage,
         FaultOutsideTheMaps, Nothing, true},
        {"kill, to the default action", Default, Kill, Nothing, false},
        {"kill, to a handler", Returns, Kill, Nothing, true},
        {"kill, to a handler reset once run", OnceAndReturns, Kill, Nothing, true},
        {"sigqueue, to a handler", Returns, Queue, Nothing, true},
        {"kill to a handler, then a fault in a map reported after", Returns, Kill,
         FaultInAMapReportedAfter, true},
        {"kill to a handler, then a fault in a map reported before, after another take", Returns,
         Kill, FaultAfterAnotherPlaceTaken, true},
        {"a fault outside the maps to a handler, then a fault in a map reported after", MapsThePage,
         FaultOutsideTheMaps, FaultInAMapReportedAfter, true},
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const HandOnCase& c : cases) {
        SCOPED_TRACE(c.name);
        const char* note = c.previous == Previous::Default ? "" : "<previous ran>";
        if (c.survives)
            EXPECT_EXIT(handOn(c), testing::ExitedWithCode(0), note);
        else
            EXPECT_EXIT(handOn(c), testing::KilledBySignal(SIGBUS), note);
    }
}

TEST(SafeMapTest, AFileOnANetworkOrFuseFileSystemIsNotMapped) {
    const struct {
        const char* name;
        unsigned long type; // statfs f_type
        bool mappable;
    } cases[] = {
        {"ext4", 0xEF53, true},
        {"xfs", 0x58465342, true},
        {"btrfs", 0x9123683E, true},
        {"tmpfs", 0x01021994, true},
        {"overlayfs", 0x794C7630, true},
        {"NFS", 0x6969, false},
        {"SMB", 0x517B, false},
        {"CIFS", 0xFF534D42, false},
        {"CIFS, sign-extended from a 32-bit f_type", (unsigned long)(long)std::int32_t(0xFF534D42),
         false},
        {"SMB2", 0xFE534D42, false},
        {"FUSE", 0x65735546, false},
        {"9P", 0x01021997, false},
        {"Ceph", 0x00C36400, false},
        {"AFS", 0x5346414F, false},
        {"kAFS", 0x6B414653, false},
        {"Coda", 0x73757245, false},
        {"NCP", 0x564C, false},
        {"OCFS2", 0x7461636F, false},
        {"GFS2", 0x01161970, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(safe_map::mappableFileSystem(c.type), c.mappable) << c.name;
}

// A connection to a team database on such a file system reads it with read calls: no map of it
// is reported, and it reads and writes as any other.
TEST(SafeMapTest, AConnectionOnANetworkFileSystemMapsNothing) {
    ScratchDb db(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v, marked); "
                                "INSERT INTO t VALUES (1, 'a', 0), (2, 'b', 0);"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(db.path()).constData(), &st), 0);
    const auto mapsOfTheFile = [&] {
        int found = 0;
        for (const safe_map::Map& map : safe_map::maps())
            found += map.device == st.st_dev && map.inode == st.st_ino;
        return found;
    };
    safe_map::setFileSystemTypeOf([](const char*) { return 0x6969ul; }); // NFS
    {
        const auto conn = Connection::open(db.path());
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE marked")).toLong(), 0);
        EXPECT_EQ(mapsOfTheFile(), 0);
        EXPECT_EQ(conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id = 2")), 1);
    }
    safe_map::setFileSystemTypeOf({});
    // The same file on a local file system is mapped: the seam is what told them apart.
    ScratchDb other(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v, marked); "
                                   "INSERT INTO t VALUES (1, 'a', 0);"));
    Connection::open(other.path()).reset(); // lets go of the kept handle of the first file
    const auto conn = Connection::open(db.path());
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE marked")).toLong(), 1);
    EXPECT_GT(mapsOfTheFile(), 0);
}

} // namespace
