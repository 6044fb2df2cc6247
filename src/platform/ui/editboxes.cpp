#include "platform/ui/editboxes.h"

#include "platform/text/characters.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>

namespace ui {

namespace {
// A line edit's own maximum length counts UTF-16 units and cuts between the two of a surrogate
// pair. The box runs every change, typed, pasted or set in code, through its validator with the
// cursor after what came in; this one cuts what went over from just before the cursor, and what
// still goes over (a change that left the cursor early) from the end.
class CharacterLimit : public QValidator {
public:
    CharacterLimit(int characters, QObject* parent)
        : QValidator(parent)
        , m_characters(characters) {}

    State validate(QString& input, int& pos) const override {
        const qsizetype over = text::characterCount(input) - m_characters;
        if (over <= 0)
            return Acceptable;
        const qsizetype from = text::charactersBefore(input, pos, over);
        input.remove(from, pos - from);
        pos = int(from);
        if (text::characterCount(input) > m_characters) {
            input = text::firstCharacters(input, m_characters);
            pos = std::min(pos, int(input.size()));
        }
        return Acceptable;
    }

private:
    int m_characters;
};
} // namespace

void limitCharacters(QLineEdit* box, int characters) {
    box->setValidator(new CharacterLimit(characters, box));
}

void showDate(QDateEdit* picker, const QDate& date) {
    // A date edit always holds a date: its lowest one stands for none, shown as a blank.
    if (date.isValid()) {
        picker->setSpecialValueText(QString());
        picker->setDate(date);
    } else {
        picker->setDate(picker->minimumDate());
        picker->setSpecialValueText(QStringLiteral(" "));
    }
}

bool showsNoDate(const QDateEdit* picker) {
    return !picker->specialValueText().isEmpty() && picker->date() == picker->minimumDate();
}

} // namespace ui
