#include "platform/ui/desktopopener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace ui {

namespace {

// What the desktop lacks to open `url`, and what the user can do about it.
QString noProgramFor(const QUrl& url) {
    if (url.scheme() == QLatin1String("mailto"))
        return QStringLiteral("本机没有设置邮件程序。请安装一个邮件程序（例如 Thunderbird）后再试");
    if (url.isLocalFile()) {
        const QString suffix = QFileInfo(url.toLocalFile()).suffix();
        return (suffix.isEmpty() ? QStringLiteral("本机没有可以打开这类文件的程序")
                                 : QStringLiteral("本机没有可以打开 .%1 文件的程序").arg(suffix)) +
               QStringLiteral("。请安装一个这样的程序后再试，或者在文件管理器中打开它");
    }
    return QStringLiteral("本机没有可以打开网页的浏览器。请安装一个浏览器（例如 Firefox）后再试");
}

} // namespace

DesktopOpener::DesktopOpener(int waitMs)
    : m_waitMs(waitMs) {}

QString DesktopOpener::ExitMeaning(int code, const QUrl& url) {
    switch (code) {
    case 1:
        return QStringLiteral("xdg-open 不接受这个地址");
    case 2:
        return QStringLiteral("文件不存在");
    case 3:
        return noProgramFor(url);
    case 4:
        return QStringLiteral("打开它的程序没有成功打开它");
    default:
        return QStringLiteral("xdg-open 返回错误代码 %1").arg(code);
    }
}

QString DesktopOpener::open(const QUrl& url) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty()) {
        if (QDesktopServices::openUrl(url))
            return {};
        return noProgramFor(url) + QStringLiteral("（也可以安装 xdg-utils 软件包）");
    }
    auto* process = new QProcess;
    process->setProgram(program);
    // A local file by its path, as every opener reads it; an address whole. Neither can start
    // with "-" and be read as an option.
    process->setArguments(
        {url.isLocalFile() ? url.toLocalFile() : QString::fromLatin1(url.toEncoded())});
    process->setStandardInputFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted()) {
        const QString reason = process->errorString();
        delete process;
        return QStringLiteral("无法启动 xdg-open：") + reason;
    }
    if (!process->waitForFinished(m_waitMs)) {
        // Owned by no object: a QProcess destroyed with the program would kill the browser or
        // the document's program it started.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return {};
    }
    QString failure;
    if (process->exitStatus() != QProcess::NormalExit)
        failure = QStringLiteral("xdg-open 异常中止");
    else if (process->exitCode() != 0)
        failure = ExitMeaning(process->exitCode(), url);
    delete process;
    return failure;
}

} // namespace ui
