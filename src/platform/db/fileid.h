#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A file by its device and inode: the file a path named once, whatever the path names later (a
// backup put in its place, nothing once removed).
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;

    static FileId of(const struct stat& st) { return {st.st_dev, st.st_ino}; }
    // The file `path` names now; none when it names none.
    static std::optional<FileId> at(const std::string& path) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            return std::nullopt;
        return of(st);
    }
    bool operator==(const FileId&) const = default;
    bool operator<(const FileId& o) const {
        return device != o.device ? device < o.device : inode < o.inode;
    }
};

// The folder of the file at `path`, as the path names it ("." for a bare name).
inline std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Whether this user may write the file or folder at `path`.
inline bool writable(const std::string& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

// Calls `visit` with each descriptor this process has open and the file it names (also a file
// with no name left) until `visit` returns true; false when the descriptors cannot be listed.
bool eachOpenDescriptor(const std::function<bool(int fd, const struct stat&)>& visit);

// The first of the files this process has open that `wanted` picks, as its descriptors show it
// (also a file with no name left); none when none is picked. None, with `*unknown` set, when the
// process's descriptors cannot be listed.
std::optional<struct stat> openedFile(const std::function<bool(const struct stat&)>& wanted,
                                      bool* unknown);
