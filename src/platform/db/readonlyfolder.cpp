#include "platform/db/readonlyfolder.h"

#include "platform/db/fileid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

namespace read_only_folder {

namespace {

// Where SQLite keeps the log of the database at `path`: beside the file a link at the path (or in
// it) leads to. None when the path names nothing.
struct Beside {
    std::string folder;
    std::string log;
};

std::optional<Beside> besideFile(const QString& path) {
    char resolved[PATH_MAX];
    if (path.isEmpty() || !::realpath(QFile::encodeName(path).constData(), resolved))
        return std::nullopt;
    return Beside{folderOf(resolved), std::string(resolved) + "-wal"};
}

// Whether SQLite may make files in `folder`: one the user may write and enter, on a disk that
// can be written.
bool folderWritable(const std::string& folder) {
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// Whether a log lies at `log`: any file there, also an empty one, as another SQLite user may
// still be writing into a log it truncated.
bool logThere(const std::string& log) {
    return ::access(log.c_str(), F_OK) == 0;
}

} // namespace

bool readsUnchanged(const QString& path) {
    const std::optional<Beside> beside = besideFile(path);
    return beside && !folderWritable(beside->folder) && !logThere(beside->log);
}

QByteArray unchangedUri(const QString& path) {
    // The path as a URI's path: '?', '#' and '%' would end or change it.
    return "file:" + QUrl::toPercentEncoding(path, "/") + "?immutable=1";
}

QString logOutOfReach(const QString& path) {
    const std::optional<Beside> beside = besideFile(path);
    if (!beside || folderWritable(beside->folder) || !logThere(beside->log))
        return {};
    // Named as the user knows them: beside the path, unless the path is itself a link.
    const QFileInfo at(path);
    const QString file =
        at.isSymLink() && !at.canonicalFilePath().isEmpty() ? at.canonicalFilePath() : path;
    return QStringLiteral("团队数据库“%1”旁边有它的日志文件“%2”，其中可能有已经保存、但还没有写入"
                          "数据库的数据。当前用户没有在文件夹“%3”中写入的权限，程序不能把日志写入"
                          "数据库，也不能不读日志就读数据库（那样会少了这些数据）。请让当前用户可以"
                          "写入这个文件夹，然后重新启动程序：程序会先把日志写入数据库。")
        .arg(QDir::toNativeSeparators(path),
             QDir::toNativeSeparators(file + QStringLiteral("-wal")),
             QDir::toNativeSeparators(QFileInfo(file).absolutePath()));
}

} // namespace read_only_folder
