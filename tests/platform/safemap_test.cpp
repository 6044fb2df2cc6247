// The fault handler of the team database's maps: a read past the end of a mapped file that shrank
// reads zeros and is counted, when the map is one the watched VFS reported; any other fault still
// ends the program as it would have.
#include "platform/db/safemap.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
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

} // namespace
