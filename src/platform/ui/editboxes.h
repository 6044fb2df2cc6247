#pragma once

class QLineEdit;

// How the program's edit boxes take values, the same in every form.
namespace ui {

// `box` takes at most `characters` characters (as counted in platform/text/characters.h), also
// when a text is set in code. Typing or pasting beyond the limit keeps what fits: what went over
// is dropped from the end of what was typed, never half a character.
void limitCharacters(QLineEdit* box, int characters);

} // namespace ui
