#pragma once

#include <QDate>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTextEdit;

// How the program's edit boxes take and show values, the same in every form.
namespace ui {

// `box` takes at most `characters` characters (as counted in platform/text/characters.h), also
// when a text is set in code. Typing or pasting beyond the limit keeps what fits: what went over
// is dropped from the end of what was typed, never half a character.
void limitCharacters(QLineEdit* box, int characters);

// Shows `text` in `box` as setting it does: the undo history gone, the box unmodified, the cursor
// at the end with nothing selected. A box that already shows that text, untouched since it was
// set, keeps it and is not laid out again: a detail form shows every record it is asked for, and
// records mostly repeat their option texts.
void showText(QLineEdit* box, const QString& text);
// The same for an editable combo's text; a combo without an edit line shows no free text.
void showText(QComboBox* combo, const QString& text);
// The same for a text box, as setPlainText leaves it: the cursor at the start, the top in view.
// Only an empty box is kept as it is (most long texts are empty): any other text is set again.
void showText(QTextEdit* box, const QString& text);

// Shows `date` in `picker`, or an empty picker for an invalid date: a date that is not stored
// shows as nothing, not as some day that was never chosen. An empty picker's calendar opens at
// today (the program's clock), and a day picked there is the picker's date.
void showDate(QDateEdit* picker, const QDate& date);
// Whether `picker` is empty, as showDate left it for an invalid date.
bool showsNoDate(const QDateEdit* picker);

} // namespace ui
