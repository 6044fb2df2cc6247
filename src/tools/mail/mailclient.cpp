#include "tools/mail/mailclient.h"

#include "platform/ui/addresses.h"
#include "platform/ui/desktopopener.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace mail {
namespace {

const QString kProgram = QStringLiteral("xdg-email");

MailClient* g_client = nullptr;

} // namespace

XdgEmailClient::XdgEmailClient(int waitMs)
    : m_waitMs(waitMs) {}

QStringList XdgEmailClient::Arguments(const Message& message) {
    // xdg-email refuses an empty text after an option, so an empty field is left out.
    QStringList args{QStringLiteral("--utf8")};
    if (!message.subject.isEmpty())
        args << QStringLiteral("--subject") << message.subject;
    if (!message.body.isEmpty()) {
        // xdg-email writes every line break of the text as CR LF into the message: handed CR LF,
        // the CR would arrive twice.
        QString body = message.body;
        body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        args << QStringLiteral("--body") << body;
    }
    if (!message.attachment.isEmpty())
        args << QStringLiteral("--attach") << message.attachment;
    args << message.address;
    return args;
}

Handover XdgEmailClient::send(const Message& message) {
    if (const QString refusal = ui::MailAddressRefusal(message.address); !refusal.isEmpty())
        return {refusal};
    const QString program = QStandardPaths::findExecutable(kProgram);
    if (program.isEmpty()) {
        return {QStringLiteral("找不到调用邮件程序的命令 xdg-email。请安装 xdg-utils 软件包"
                               "（例如 sudo apt-get install xdg-utils）。")};
    }
    // Owned by no object, like the desktop opener's call, and with no pipe of ours: the mail
    // program it starts may outlive ours, and neither a QProcess destroyed with the program nor
    // a pipe written to after we have gone (SIGPIPE) may end it.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(Arguments(message));
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted()) {
        const QString reason = process->errorString();
        delete process;
        return {QStringLiteral("无法启动 xdg-email：") + reason};
    }
    if (!process->waitForFinished(m_waitMs)) {
        // The mail program runs in front with the message open: it has it. The call ends
        // when that program does.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return {};
    }
    Handover result;
    if (process->exitStatus() != QProcess::NormalExit) {
        result.failure = QStringLiteral("xdg-email 异常中止。");
    } else if (const int code = process->exitCode(); code != 0) {
        // The reason by the exit code, in the user's words; xdg-email's own line is English.
        result.failure = ui::DesktopOpener::ExitMeaning(
                             code, QUrl(QStringLiteral("mailto:") + message.address), kProgram) +
                         u'。';
    }
    delete process;
    return result;
}

MailClient& client() {
    static XdgEmailClient xdg;
    return g_client ? *g_client : xdg;
}

void setClient(MailClient* c) {
    g_client = c;
}

} // namespace mail
