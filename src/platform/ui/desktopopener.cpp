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

QString DesktopOpener::ExitMeaning(int code, const QUrl& url, const QString& program) {
    // The files a mail call names are its attachments.
    const bool mail = url.scheme() == QLatin1String("mailto");
    switch (code) {
    case 1:
        return mail ? QStringLiteral("%1 不接受这封邮件的收件人、主题、正文或附件").arg(program)
                    : QStringLiteral("%1 不接受这个地址").arg(program);
    case 2:
        return mail ? QStringLiteral("附件文件不存在") : QStringLiteral("文件不存在");
    case 3:
        return noProgramFor(url);
    case 4:
        return mail ? QStringLiteral("邮件程序没有接受这封邮件")
                    : QStringLiteral("打开它的程序没有成功打开它");
    case 5:
        return mail ? QStringLiteral("没有读取附件文件的权限")
                    : QStringLiteral("没有读取这个文件的权限");
    default:
        return QStringLiteral("%1 返回错误代码 %2").arg(program).arg(code);
    }
}

QString DesktopOpener::open(const QUrl& url) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty()) {
        if (QDesktopServices::openUrl(url))
            return {};
        return noProgramFor(url) + QStringLiteral("（也可以安装 xdg-utils 软件包）");
    }
    // A local file by its path, as every opener reads it; an address whole. Neither can start
    // with "-" and be read as an option.
    return Run(program, QStringLiteral("xdg-open"),
               {url.isLocalFile() ? url.toLocalFile() : QString::fromLatin1(url.toEncoded())},
               m_waitMs, url)
        .failure;
}

DesktopOpener::Call DesktopOpener::Run(const QString& path, const QString& program,
                                       const QStringList& arguments, int waitMs, const QUrl& url) {
    auto* process = new QProcess;
    process->setProgram(path);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted()) {
        const QString reason = process->errorString();
        delete process;
        return {QStringLiteral("无法启动 %1：").arg(program) + reason, false};
    }
    if (!process->waitForFinished(waitMs)) {
        // Owned by no object: a QProcess destroyed with the program would kill the browser, the
        // document's or the mail program it started.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return {};
    }
    Call call;
    if (process->exitStatus() != QProcess::NormalExit)
        call.failure = QStringLiteral("%1 异常中止").arg(program);
    else if (process->exitCode() != 0)
        call.failure = ExitMeaning(process->exitCode(), url, program);
    delete process;
    return call;
}

} // namespace ui
