/*
 * Turns typed passwords into digests, tests new ones, and keeps digest and agreement in settings
 * rows through the shared g_ProgramSetting. Storing and checking both go through digest(), so the
 * same trimming applies on either side. A read leaves its answer in fields of g_ProgramSetting, so
 * each field is used right after its GetValue, before another call can replace it.
 */
#include "core/login.h"

#include "core/encode.h"
#include "core/global.h"
#include "core/softwaresetting.h"
#include "platform/text/characters.h"

namespace login {
namespace {
const QString kLogin = QStringLiteral("login");
const QString kAgreement = QStringLiteral("agreement");
const QString kPassword = QStringLiteral("password");
} // namespace

QString trimBlanks(const QString& text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from] == QLatin1Char(' '))
        ++from;
    // The bound `from` stops this loop on a text of blanks only: three blanks give from = to = 3,
    // hence an empty result.
    while (to > from && text[to - 1] == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

QString digest(const QString& password) {
    return encode().MD5(trimBlanks(password));
}

QString agreementText() {
    g_ProgramSetting.GetValue(kLogin, kAgreement);
    return g_ProgramSetting.Set_Description;
}

QString newPasswordProblem(const QString& first, const QString& second) {
    const QString a = trimBlanks(first);
    const QString b = trimBlanks(second);
    if (a.isEmpty() || b.isEmpty())
        return QStringLiteral("您需要输入两次密码，并且两个密码要一致！");
    // Counted after trimming, so "abcde " has five characters and is refused, while "abcdef"
    // passes.
    if (text::characterCount(a) < kMinPasswordLength ||
        text::characterCount(b) < kMinPasswordLength)
        return tooShortMessage();
    if (a != b)
        return QStringLiteral("两次输入的密码不一致!");
    return {};
}

QString tooShortMessage() {
    return QStringLiteral("密码长度要求超过6个英文字符！");
}

bool completeFirstRun(const QString& password, const QString& agreement) {
    // The password first: a flag stored without it would lock the user out at the next start.
    if (!g_ProgramSetting.WriteValue(kLogin, kPassword, QString(), QString(), digest(password),
                                     QString()))
        return false;
    // The flag "1" travels in a different argument from the digest above; the agreement's text
    // goes last.
    return g_ProgramSetting.WriteValue(kLogin, kAgreement, QString(), QStringLiteral("1"),
                                       QString(), agreement);
}

PasswordCheck checkPassword(const QString& typed) {
    if (!g_ProgramSetting.GetValue(kLogin, kPassword))
        return PasswordCheck::Unread;
    return trimBlanks(g_ProgramSetting.Set_Value) == digest(typed) ? PasswordCheck::Matches
                                                                   : PasswordCheck::Differs;
}

// An unread stored password also gives false here; callers that must tell it from a wrong one use
// checkPassword.
bool passwordMatches(const QString& typed) {
    return checkPassword(typed) == PasswordCheck::Matches;
}

QString disagreementMessage() {
    return QStringLiteral("很遗憾您不同意我们的用户协议，有什么建议请发邮件给我们") +
           QLatin1Char(' ') + maker::kSupportEmail + QStringLiteral("， 谢谢！");
}

QString wrongPasswordMessage() {
    return QStringLiteral("密码不对！提示密码区分大小写，您是否无意中按了CapsLock 或 Shift 键？");
}

} // namespace login
