#pragma once

#include <cstddef>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

// A file descriptor of our own, closed when it goes. Never for a file whose SQLite handles are
// open in this process: closing any descriptor of a file drops the process's locks of it.
class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(Descriptor&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&&) = delete;

    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    // Closes it now, for a caller that must know whether the close succeeded.
    bool close() { return ::close(std::exchange(m_fd, -1)) == 0; }

    // Reads `size` bytes at `offset` whole; false at the file's end or on an error.
    bool readAt(void* bytes, std::size_t size, off_t offset) const {
        auto* at = static_cast<char*>(bytes);
        while (size > 0) {
            const ssize_t n = ::pread(m_fd, at, size, offset);
            if (n <= 0)
                return false;
            at += n;
            size -= std::size_t(n);
            offset += n;
        }
        return true;
    }

    // Writes `size` bytes at `offset` whole; false on an error (a full disk).
    bool writeAt(const void* bytes, std::size_t size, off_t offset) const {
        const auto* at = static_cast<const char*>(bytes);
        while (size > 0) {
            const ssize_t n = ::pwrite(m_fd, at, size, offset);
            if (n <= 0)
                return false;
            at += n;
            size -= std::size_t(n);
            offset += n;
        }
        return true;
    }

    // Writes `size` bytes whole; false on an error.
    bool writeAll(const void* bytes, std::size_t size) const {
        const auto* at = static_cast<const char*>(bytes);
        while (size > 0) {
            const ssize_t n = ::write(m_fd, at, size);
            if (n <= 0)
                return false;
            at += n;
            size -= std::size_t(n);
        }
        return true;
    }

private:
    int m_fd;
};
