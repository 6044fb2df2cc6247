#pragma once

#include <QString>

// What the first-run and login dialogs decide, without their windows. The settings rows are
// read and written through `g_ProgramSetting`.
namespace login {

// Removes the blanks (U+0020) at both ends, and nothing else.
QString trimBlanks(const QString& text);

// The stored form of a typed password: the MD5 digest of its trimmed text.
QString digest(const QString& password);

// The user agreement shown on the first run (a blank when its row cannot be read).
QString agreementText();

// The shortest password the program stores, and what it says of a shorter one.
inline constexpr int kMinPasswordLength = 6;
QString tooShortMessage();

// The message of the first test that the two typed passwords fail, or an empty text when they
// may be stored.
QString newPasswordProblem(const QString& first, const QString& second);

// Stores the password's digest and marks the agreement accepted, keeping its text. False when
// either write fails (already reported); the flag is then not written, or kept as it was.
bool completeFirstRun(const QString& password, const QString& agreement);

// How the typed password compares with the stored one. A stored password that cannot be read
// (already reported) is no wrong password: the user is not told that it is.
enum class PasswordCheck { Matches, Differs, Unread };
PasswordCheck checkPassword(const QString& typed);
// True when the typed password's digest equals the stored one.
bool passwordMatches(const QString& typed);

QString disagreementMessage();
QString wrongPasswordMessage();

} // namespace login
