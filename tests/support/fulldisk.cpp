#include "support/fulldisk.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <mutex>
#include <random>
#include <sqlite3.h>
#include <sys/types.h>
#include <unistd.h>

namespace full_disk {

namespace {

using Pwrite = ssize_t (*)(int, const void*, std::size_t, off_t);
using Write = ssize_t (*)(int, const void*, std::size_t);

constexpr std::size_t kPage = 4096;

struct State {
    std::mutex mutex;
    std::string flag;
    std::mt19937 rng;
    bool full = false;
    std::size_t room = 0; // what still fits while the disk is full
    Pwrite pwrite = nullptr;
    Write write = nullptr;
};

State& state() {
    static State* const s = new State;
    return *s;
}

// How many of the `n` bytes at `at` of `fd` the disk takes now.
std::size_t fits(int fd, off_t at, std::size_t n) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    const bool full = ::access(s.flag.c_str(), F_OK) == 0;
    if (full && !s.full)
        s.room = kPage * (s.rng() % 9);
    s.full = full;
    if (!full)
        return n;
    // The blocks the file has from `at` on take the bytes again; the first hole (or the end)
    // needs room.
    const off_t hole = ::lseek(fd, at, SEEK_HOLE);
    const std::size_t placed = hole > at ? std::min(n, std::size_t(hole - at)) : 0;
    const std::size_t more = std::min(n - placed, s.room);
    s.room -= more;
    return placed + more;
}

ssize_t fullPwrite(int fd, const void* bytes, std::size_t n, off_t at) {
    const std::size_t fit = fits(fd, at, n);
    if (fit == 0 && n > 0) {
        errno = ENOSPC;
        return -1;
    }
    return state().pwrite(fd, bytes, fit, at);
}

ssize_t fullWrite(int fd, const void* bytes, std::size_t n) {
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    std::size_t fit = n;
    if (at >= 0) {
        fit = fits(fd, at, n);
        ::lseek(fd, at, SEEK_SET); // the question above moved it
    }
    if (fit == 0 && n > 0) {
        errno = ENOSPC;
        return -1;
    }
    return state().write(fd, bytes, fit);
}

} // namespace

void Install(const std::string& flag, unsigned seed) {
    State& s = state();
    s.flag = flag;
    s.rng.seed(seed);
    sqlite3_vfs* unix = sqlite3_vfs_find("unix");
    if (!unix || unix->iVersion < 3)
        return;
    s.pwrite = reinterpret_cast<Pwrite>(unix->xGetSystemCall(unix, "pwrite64"));
    s.write = reinterpret_cast<Write>(unix->xGetSystemCall(unix, "write"));
    if (s.pwrite)
        unix->xSetSystemCall(unix, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(fullPwrite));
    if (s.write)
        unix->xSetSystemCall(unix, "write", reinterpret_cast<sqlite3_syscall_ptr>(fullWrite));
}

} // namespace full_disk
