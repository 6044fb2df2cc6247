#pragma once

#include <string>

// How the files kept beside a database are named, a log set aside (see moveLogAside) and a saved
// copy (see kept_log): "团队数据库（", what it is, the time, "）" and the ending.
namespace file_watch {

inline constexpr const char* kNamed = "团队数据库（";

// The name beside `path` of a kept file of the kind `what` (from "-2" on when taken).
std::string keptName(const std::string& path, const char* what, const char* ending);

} // namespace file_watch
