#include "platform/db/fileid.h"

#include <dirent.h>
#include <string>

std::optional<struct stat> openedFile(const std::function<bool(const struct stat&)>& wanted,
                                      bool* unknown) {
    DIR* fds = ::opendir("/proc/self/fd");
    *unknown = !fds;
    if (!fds)
        return std::nullopt;
    std::optional<struct stat> found;
    while (const dirent* entry = ::readdir(fds)) {
        struct stat st {};
        const std::string path = std::string("/proc/self/fd/") + entry->d_name;
        if (entry->d_name[0] != '.' && ::stat(path.c_str(), &st) == 0 && wanted(st)) {
            found = st;
            break;
        }
    }
    ::closedir(fds);
    return found;
}
