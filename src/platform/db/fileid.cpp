/*
 * Lists /proc/self/fd and stats each entry through its link, which reaches the open file even
 * after its name is gone.
 */
#include "platform/db/fileid.h"

#include <cstdlib>
#include <dirent.h>
#include <string>

bool eachOpenDescriptor(const std::function<bool(int fd, const struct stat&)>& visit) {
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds)
        return false;
    while (const dirent* entry = ::readdir(fds)) {
        struct stat st {};
        const std::string path = std::string("/proc/self/fd/") + entry->d_name;
        // Skips "." and "..", and a descriptor that stat can't follow; the one opendir holds is
        // visited too.
        if (entry->d_name[0] != '.' && ::stat(path.c_str(), &st) == 0 &&
            visit(std::atoi(entry->d_name), st))
            break;
    }
    ::closedir(fds);
    return true;
}

std::optional<struct stat> openedFile(const std::function<bool(const struct stat&)>& wanted,
                                      bool* unknown) {
    std::optional<struct stat> found;
    *unknown = !eachOpenDescriptor([&](int, const struct stat& st) {
        if (wanted(st))
            found = st;
        // Ends the walk, so no later match replaces the first.
        return found.has_value();
    });
    return found;
}
