#include "tools/mail/mailclient.h"

#include "platform/ui/addresses.h"
#include "platform/ui/desktopopener.h"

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
    // The mail program runs in front with the message open: a call still running has it.
    // xdg-email's own line is English: the reason is told by its exit code, in the user's words.
    ui::DesktopOpener::Call call =
        ui::DesktopOpener::Run(program, kProgram, Arguments(message), m_waitMs,
                               QUrl(QStringLiteral("mailto:") + message.address));
    if (call.started && !call.failure.isEmpty())
        call.failure += u'。';
    return {call.failure};
}

MailClient& client() {
    static XdgEmailClient xdg;
    return g_client ? *g_client : xdg;
}

void setClient(MailClient* c) {
    g_client = c;
}

} // namespace mail
