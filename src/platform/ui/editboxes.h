#pragma once

#include <QDate>

class QDateEdit;
class QLineEdit;

// How the program's edit boxes take and show values, the same in every form.
namespace ui {

// `box` takes at most `characters` characters (as counted in platform/text/characters.h), also
// when a text is set in code. Typing or pasting beyond the limit keeps what fits: what went over
// is dropped from the end of what was typed, never half a character.
void limitCharacters(QLineEdit* box, int characters);

// Shows `date` in `picker`, or an empty picker for an invalid date: a date that is not stored
// shows as nothing, not as some day that was never chosen.
void showDate(QDateEdit* picker, const QDate& date);
// Whether `picker` is empty, as showDate left it for an invalid date.
bool showsNoDate(const QDateEdit* picker);

} // namespace ui
