#include "tools/mail/mailclient.h"

#include "platform/ui/addresses.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

namespace mail {
namespace {

const QString kProgram = QStringLiteral("xdg-email");

// What xdg-email's documented exit codes mean.
QString exitMeaning(int code) {
    switch (code) {
    case 1:
        return QStringLiteral("调用参数有误");
    case 2:
        return QStringLiteral("附件文件不存在或不能读取");
    case 3:
        return QStringLiteral("没有找到可以使用的邮件程序");
    case 4:
        return QStringLiteral("邮件程序没有接受这封邮件");
    default:
        return QStringLiteral("未知的错误");
    }
}

// The last line the call wrote to its error output, which names the cause.
QString lastErrorLine(QProcess& process) {
    const QStringList lines =
        QString::fromLocal8Bit(process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        if (!it->trimmed().isEmpty())
            return it->trimmed();
    }
    return {};
}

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
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments(Arguments(message));
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setStandardInputFile(QProcess::nullDevice());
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
        result.failure =
            QStringLiteral("xdg-email 返回错误代码 %1（%2）。").arg(code).arg(exitMeaning(code));
        if (const QString detail = lastErrorLine(*process); !detail.isEmpty())
            result.failure += u'\n' + detail;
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
