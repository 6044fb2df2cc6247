/*
 * Joins the database's folder, a fixed prefix, the kind and the local time into a path, then
 * probes the disk until the name is free; it creates nothing, so the name is not reserved.
 */
#include "platform/db/keptname.h"

#include "platform/db/fileid.h"

#include <ctime>
#include <unistd.h>

namespace file_watch {

namespace {

std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// `base` + `ending`, or with "-2", "-3" … before the ending when a file has that name.
std::string freeName(const std::string& base, const std::string& ending) {
    std::string name = base + ending;
    // The stamp counts whole seconds, so two files of one kind kept within the same second meet
    // here.
    for (int i = 2; ::access(name.c_str(), F_OK) == 0; ++i)
        name = base + '-' + std::to_string(i) + ending;
    return name;
}

} // namespace

std::string keptName(const std::string& path, const char* what, const char* ending) {
    return freeName(folderOf(path) + '/' + kNamed + what + timeStamp(), ending);
}

} // namespace file_watch
