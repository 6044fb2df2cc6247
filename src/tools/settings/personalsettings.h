#pragma once

#include <QList>
#include <QString>
#include <optional>

// The options page's decisions without its window: the user's own identity in the program
// settings and the change of the login password. Rows are read and written through
// `g_ProgramSetting`.
namespace personal {

// The four identity rows ("personal"/key) in the order of the page's boxes: name, organisation,
// department and position, e-mail; with the message for a blank box.
struct IdentityRow {
    QString key;
    QString blankMessage;
};
const QList<IdentityRow>& IdentityRows();

// The stored value of identity row `key` as it is (a missing row or Null reads " ").
QString IdentityValue(const QString& key);
// Stores the trimmed `text` as the value of identity row `key`; false (already reported) when
// the write fails.
bool StoreIdentity(const QString& key, const QString& text);

// Which box a refused password change points the user to.
enum class PasswordBox { Old, New };
struct PasswordRefusal {
    QString message;
    PasswordBox focus;
};
// The first check the typed passwords fail: old one blank, old one wrong, a new one blank, the
// two new ones differ, the new one shorter than the first run allows. Nothing when the new
// password may be stored. Blanks around a typed password never count. A stored password that
// cannot be read refuses with no message: the failed read was reported.
std::optional<PasswordRefusal> CheckPasswordChange(const QString& oldPassword,
                                                   const QString& newPassword,
                                                   const QString& confirmation);
// Stores the digest of the new password in one statement; false (already reported) when the
// write fails, and the old password still logs in then.
bool StorePassword(const QString& newPassword);

inline const QString kPasswordChanged = QStringLiteral("密码修改完成!");

} // namespace personal
