#include "platform/db/safemap.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <sys/mman.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace safe_map {

namespace {

// One handle's map. The signal handler reads it, so every field is atomic; only the handle's own
// calls (one thread at a time, as SQLite uses a handle) write base and length.
struct Place {
    std::atomic<bool> taken{false};
    std::atomic<std::uintptr_t> base{0}; // 0 while not mapped
    std::atomic<long long> length{0}, limit{0};
    std::atomic<std::uint64_t> device{0}, inode{0}, faults{0};
};

// More handles than the program ever holds at once: a kept handle or two a file, a few in
// nested work.
constexpr std::size_t kPlaces = 128;

struct State {
    std::array<Place, kPlaces> places;
    std::atomic<std::uint64_t> faults{0};
    std::mutex mutex; // for taking and giving places
    // The action SIGBUS had before ours, in two slots: an install fills the one the handler does
    // not read, then points the handler at it.
    struct sigaction previous[2]{};
    std::atomic<int> current{0};
    // Whether our handler is SIGBUS's action: a signal handed on gives the previous one back.
    std::atomic<bool> installed{false};
    std::mutex installing;
    const std::uintptr_t pageSize = std::uintptr_t(::sysconf(_SC_PAGESIZE));
};

State& state() {
    // Never destroyed: the handler may run while static objects go.
    static State* const s = new State;
    return *s;
}

bool hexDigit(char c, unsigned* value) {
    if (c >= '0' && c <= '9')
        *value = unsigned(c - '0');
    else if (c >= 'a' && c <= 'f')
        *value = unsigned(c - 'a' + 10);
    else
        return false;
    return true;
}

// Whether the address `at`, past the length known of the map at `base`, lies in a shared map of a
// file whose offset there is `at - base`: the same map, grown since, or a piece of it left after a
// page of zeros was put into it. Another map after it could lie within the map's limit. Reads
// /proc/self/maps with system calls alone, as a signal handler may.
bool sameMap(std::uintptr_t at, std::uintptr_t base) {
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Fields of a line: start-end perms offset ...; the rest is skipped.
    std::uintptr_t value[3] = {};
    int field = 0, permsRead = 0;
    bool shared = false, found = false, answer = false;
    char buffer[4096];
    ssize_t got;
    while (!found && (got = ::read(fd, buffer, sizeof buffer)) > 0) {
        for (ssize_t i = 0; i < got && !found; ++i) {
            const char c = buffer[i];
            unsigned digit = 0;
            if (c == '\n') {
                if (field >= 3 && value[0] <= at && at < value[1]) {
                    found = true;
                    answer = shared && value[2] == value[0] - base;
                }
                value[0] = value[1] = value[2] = 0;
                field = permsRead = 0;
                shared = false;
            } else if (field == 0 || field == 1 || field == 3) {
                const int slot = field == 3 ? 2 : field;
                if (hexDigit(c, &digit))
                    value[slot] = value[slot] * 16 + digit;
                else if ((field == 0 && c == '-') || c == ' ')
                    field = field == 3 ? 4 : field + 1;
            } else if (field == 2) {
                if (c == ' ')
                    field = 3;
                else if (++permsRead == 4)
                    shared = c == 's';
            }
        }
    }
    ::close(fd);
    return answer;
}

// Puts a page of zeros over the page of `at` when it lies in a reported map of a file, and counts
// the fault against the file.
bool catchFault(std::uintptr_t at) {
    State& s = state();
    for (Place& place : s.places) {
        if (!place.taken.load(std::memory_order_acquire))
            continue;
        const std::uintptr_t base = place.base.load(std::memory_order_acquire);
        if (!base || at < base || at - base >= std::uintptr_t(place.limit.load()))
            continue;
        if (at - base >= std::uintptr_t(place.length.load()) && !sameMap(at, base))
            continue;
        void* page = reinterpret_cast<void*>(at & ~(s.pageSize - 1));
        if (::mmap(page, s.pageSize, PROT_READ, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) ==
            MAP_FAILED)
            return false;
        place.faults.fetch_add(1);
        s.faults.fetch_add(1);
        return true;
    }
    return false;
}

// Whether the faulting instruction runs again when the handler returns: a fault of the thread's
// own access. A signal sent by a process (si_code <= 0), by the kernel at large (SI_KERNEL), or
// for a memory error found outside any access (BUS_MCEERR_AO) happens once.
bool rerunsOnReturn(int code) {
    return code == BUS_ADRALN || code == BUS_ADRERR || code == BUS_OBJERR || code == BUS_MCEERR_AR;
}

// Hands a signal that is not ours on, as the process would have seen it without us: SIGBUS gets
// its previous action back, with its own flags (a handler reset once run, a handler that returns),
// rather than our calling that handler. A fault then runs again into that action; any other
// signal is queued again to this thread with its own details (sender, code, value), to be
// delivered when this handler returns, as SIGBUS is blocked while it runs. Ours is put back at the
// next take or report of a map.
void handOn(int signal, siginfo_t* info) {
    State& s = state();
    ::sigaction(SIGBUS, &s.previous[s.current.load(std::memory_order_acquire)], nullptr);
    s.installed.store(false, std::memory_order_release);
    if (rerunsOnReturn(info->si_code))
        return;
    if (::syscall(SYS_rt_tgsigqueueinfo, ::getpid(), ::syscall(SYS_gettid), signal, info) != 0)
        ::raise(signal);
}

void onBus(int signal, siginfo_t* info, void* /*context*/) {
    const int savedErrno = errno; // the interrupted code may be about to read it
    // A read past the end of a mapped file; a machine-check error stays what it is.
    if (!(info->si_code == BUS_ADRERR &&
          catchFault(reinterpret_cast<std::uintptr_t>(info->si_addr))))
        handOn(signal, info);
    errno = savedErrno;
}

bool isOurs(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) && action.sa_sigaction == onBus;
}

// Makes our handler SIGBUS's action when it is not, keeping the action it replaces as the one to
// hand on to. The common path reads one flag.
void install() {
    State& s = state();
    if (s.installed.load(std::memory_order_acquire))
        return;
    std::lock_guard lock(s.installing);
    if (s.installed.load(std::memory_order_acquire))
        return;
    struct sigaction before {};
    ::sigaction(SIGBUS, nullptr, &before);
    // Ours still in place (a signal being handed on in another thread) is no previous action.
    if (!isOurs(before)) {
        const int next = 1 - s.current.load(std::memory_order_relaxed);
        s.previous[next] = before;
        s.current.store(next, std::memory_order_release);
    }
    struct sigaction action {};
    action.sa_sigaction = onBus;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, nullptr);
    s.installed.store(true, std::memory_order_release);
}

} // namespace

bool mappableFileSystem(unsigned long type) {
    // Magic numbers of linux/magic.h (GFS2's of linux/gfs2_ondisk.h), each 32 bits wide: a
    // 32-bit system gives f_type as a signed word.
    switch (std::uint32_t(type)) {
    case 0x6969:     // NFS
    case 0x517B:     // SMB
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
    case 0x65735546: // FUSE (and fuseblk)
    case 0x01021997: // 9P
    case 0x00C36400: // Ceph
    case 0x5346414F: // AFS
    case 0x6B414653: // kAFS
    case 0x73757245: // Coda
    case 0x564C:     // NCP
    case 0x7461636F: // OCFS2
    case 0x01161970: // GFS2
        return false;
    default:
        return true;
    }
}

namespace {

std::optional<unsigned long> statfsType(const char* path) {
    struct statfs fs {};
    if (::statfs(path, &fs) != 0)
        return std::nullopt;
    return (unsigned long)fs.f_type;
}

std::function<std::optional<unsigned long>(const char*)>& typeOfPath() {
    static std::function<std::optional<unsigned long>(const char*)> typeOf = statfsType;
    return typeOf;
}

} // namespace

void setFileSystemTypeOf(std::function<std::optional<unsigned long>(const char*)> typeOf) {
    typeOfPath() = typeOf ? std::move(typeOf) : statfsType;
}

bool mappable(const char* path) {
    const std::optional<unsigned long> type = typeOfPath()(path);
    return type && mappableFileSystem(*type);
}

int take(dev_t device, ino_t inode, long long limit) {
    install();
    State& s = state();
    std::lock_guard lock(s.mutex);
    for (std::size_t i = 0; i < kPlaces; ++i) {
        Place& place = s.places[i];
        if (place.taken.load())
            continue;
        place.base = 0;
        place.length = 0;
        place.limit = limit;
        place.device = device;
        place.inode = inode;
        place.faults = 0;
        place.taken.store(true, std::memory_order_release);
        return int(i);
    }
    return -1;
}

void give(int place) {
    if (place < 0)
        return;
    State& s = state();
    std::lock_guard lock(s.mutex);
    Place& p = s.places[std::size_t(place)];
    p.base.store(0, std::memory_order_release);
    p.taken.store(false, std::memory_order_release);
}

void setLimit(int place, long long limit) {
    state().places[std::size_t(place)].limit.store(limit, std::memory_order_release);
}

void mapped(int place, const void* base, long long length) {
    install();
    Place& p = state().places[std::size_t(place)];
    p.length.store(length, std::memory_order_release);
    p.base.store(reinterpret_cast<std::uintptr_t>(base), std::memory_order_release);
}

void unmapped(int place) {
    Place& p = state().places[std::size_t(place)];
    p.base.store(0, std::memory_order_release);
    p.length.store(0, std::memory_order_release);
}

std::uint64_t faultCount() {
    return state().faults.load(std::memory_order_acquire);
}

std::uint64_t faultsAt(int place) {
    return state().places[std::size_t(place)].faults.load(std::memory_order_acquire);
}

std::vector<Map> maps() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::vector<Map> found;
    for (const Place& place : s.places) {
        if (place.taken.load() && place.base.load())
            found.push_back({dev_t(place.device.load()), ino_t(place.inode.load()),
                             place.length.load(), place.limit.load()});
    }
    return found;
}

} // namespace safe_map
