/*
 * Reads and stores the user's identity and judges a password change, using g_ProgramSetting and
 * the login helpers. CheckPasswordChange writes nothing, and StorePassword checks nothing. A
 * change therefore needs both, in that order, with the store made only when the check returns no
 * refusal.
 */
#include "tools/settings/personalsettings.h"

#include "core/login.h"
#include "core/softwaresetting.h"
#include "platform/text/characters.h"

namespace personal {

namespace {
const QString kPersonal = QStringLiteral("personal");
} // namespace

const QList<IdentityRow>& IdentityRows() {
    static const QList<IdentityRow> rows{
        {QStringLiteral("user_name"), QStringLiteral("姓名为空，填写后重新点击 [保存个人信息] !")},
        {QStringLiteral("user_account"),
         QStringLiteral("单位名称为空，请填写后重新点击 [保存个人信息] !")},
        {QStringLiteral("user_title"),
         QStringLiteral("部门职务为空，填写后重新点击 [保存个人信息] !")},
        {QStringLiteral("user_email"),
         QStringLiteral("个人信息的电子邮件为空，这个邮件是您的识别标志，请如实填写后重新点击 "
                        "[保存个人信息] !")},
    };
    return rows;
}

// GetValue leaves its result in the shared g_ProgramSetting, so Set_Value must be read before
// another lookup replaces it.
QString IdentityValue(const QString& key) {
    g_ProgramSetting.GetValue(kPersonal, key);
    return g_ProgramSetting.Set_Value;
}

// Blank text is not refused here; the messages in IdentityRows are there for the caller to use
// first.
bool StoreIdentity(const QString& key, const QString& text) {
    return g_ProgramSetting.WriteValue(kPersonal, key, QString(), QString(), text.trimmed(),
                                       QString());
}

std::optional<PasswordRefusal> CheckPasswordChange(const QString& oldPassword,
                                                   const QString& newPassword,
                                                   const QString& confirmation) {
    const QString old = login::trimBlanks(oldPassword);
    const QString first = login::trimBlanks(newPassword);
    const QString second = login::trimBlanks(confirmation);
    if (old.isEmpty())
        return PasswordRefusal{QStringLiteral("您没有输入原来的密码！"), PasswordBox::Old};
    // The old password is settled before the new ones are looked at, so a wrong old password is
    // reported even when the new boxes are blank too.
    switch (login::checkPassword(old)) {
    case login::PasswordCheck::Matches:
        break;
    case login::PasswordCheck::Differs:
        return PasswordRefusal{QStringLiteral("您输入的旧密码不对，不能更改密码！"),
                               PasswordBox::Old};
    case login::PasswordCheck::Unread: // reported already: the old password is not judged
        return PasswordRefusal{QString(), PasswordBox::Old};
    }
    // This must come before the comparison: two blank boxes are equal and would pass it, and a
    // single blank one would be reported as a mismatch.
    if (first.isEmpty() || second.isEmpty())
        return PasswordRefusal{
            QStringLiteral("新密码或者二次确认的新密码中有一个没有输入，请确认！"),
            PasswordBox::New};
    // The trimmed copies are compared, so "abc123" and "abc123" with a trailing blank count as the
    // same password.
    if (first != second)
        return PasswordRefusal{QStringLiteral("您两次输入的新密码不匹配，请重新确认"),
                               PasswordBox::New};
    // The same minimum as the first run, so no password is set here that the first run refuses.
    if (text::characterCount(first) < login::kMinPasswordLength)
        return PasswordRefusal{login::tooShortMessage(), PasswordBox::New};
    return std::nullopt;
}

// Only the digest is handed to WriteValue, not the typed text.
bool StorePassword(const QString& newPassword) {
    return g_ProgramSetting.WriteValue(QStringLiteral("login"), QStringLiteral("password"),
                                       QString(), QString(), login::digest(newPassword), QString());
}

} // namespace personal
