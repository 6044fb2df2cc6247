#pragma once

#include <QString>
#include <QStringList>

// Handing mail to the desktop's mail program. One message goes to one address; the program that
// takes it (Thunderbird, Evolution ...) shows it for sending. The group mail page talks only to
// the MailClient in use, so that a test can record what would have been handed over.
namespace mail {

struct Message {
    QString address;
    QString subject;
    QString body;       // line breaks as CR LF
    QString attachment; // full path of the one attached file, empty for none
};

// The outcome of one hand-over: empty `failure` when the mail program took the message.
struct Handover {
    QString failure;
    bool ok() const { return failure.isEmpty(); }
};

class MailClient {
public:
    virtual ~MailClient() = default;
    // Hands one message over and waits until that is done or has failed.
    virtual Handover send(const Message& message) = 0;
};

// The desktop's mail program through `xdg-email` (package xdg-utils): one call per message with
// an argument list, never through a shell, and only to a plain address (ui::MailAddressRefusal).
class XdgEmailClient final : public MailClient {
public:
    // `waitMs`: how long a call may take. Some mail programs keep the call running for as long
    // as their first window is open; a call still running then has handed its message over and
    // is left to end on its own.
    explicit XdgEmailClient(int waitMs = 10000);

    // The arguments of the call for `message`: texts as UTF-8, the body's line breaks as LF (which
    // xdg-email hands on as CR LF), the address last.
    static QStringList Arguments(const Message& message);
    Handover send(const Message& message) override;

private:
    int m_waitMs;
};

// The client in use; nullptr restores the xdg-email one.
MailClient& client();
void setClient(MailClient* c);

} // namespace mail
