#include "platform/ui/editboxes.h"

#include "platform/text/characters.h"
#include "platform/ui/seams.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTextEdit>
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

// An empty picker holds its lowest date, September 1752, where its calendar would open. While it
// shows none, its calendar opens at today (the program's clock) instead: what the user picks
// there is what the picker takes, and leaving the calendar without a pick leaves the picker
// empty.
class EmptyPickerCalendar : public QObject {
public:
    EmptyPickerCalendar(QDateEdit* picker, QCalendarWidget* calendar)
        : QObject(picker)
        , m_picker(picker)
        , m_calendar(calendar) {
        calendar->window()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == m_calendar->window() &&
            showsNoDate(m_picker)) {
            // Unseen by the popup, which would otherwise hand today to the picker at once.
            const QSignalBlocker quiet(m_calendar);
            m_calendar->setSelectedDate(clock().today());
        }
        return false;
    }

private:
    QDateEdit* m_picker;
    QCalendarWidget* m_calendar;
};

const char* const kOpensAtToday = "varnelEmptyOpensAtToday";
} // namespace

void limitCharacters(QLineEdit* box, int characters) {
    box->setValidator(new CharacterLimit(characters, box));
}

void showText(QLineEdit* box, const QString& text) {
    if (box->isModified() || box->isUndoAvailable() || box->isRedoAvailable() ||
        box->text() != text) {
        box->setText(text);
        return;
    }
    // What setting it again would still change. Moving the cursor drops the selection.
    if (box->hasSelectedText() || box->cursorPosition() != text.size())
        box->setCursorPosition(int(text.size()));
}

void showText(QComboBox* combo, const QString& text) {
    QLineEdit* line = combo->lineEdit();
    if (!line)
        return;
    showText(line, text);
    // As setEditText leaves it; the prefix filters the list, so only a changed one is set.
    if (QCompleter* completer = line->completer();
        completer && completer->completionPrefix() != text)
        completer->setCompletionPrefix(text);
}

void showText(QTextEdit* box, const QString& text) {
    const QTextDocument* document = box->document();
    if (!text.isEmpty() || !document->isEmpty() || document->isModified() ||
        document->isUndoAvailable() || document->isRedoAvailable()) {
        box->setPlainText(text);
        return;
    }
    if (box->textCursor().position() != 0 || box->textCursor().hasSelection())
        box->setTextCursor(QTextCursor(box->document()));
    box->ensureCursorVisible();
}

void showDate(QDateEdit* picker, const QDate& date) {
    // A date edit always holds a date: its lowest one stands for none, shown as a blank.
    if (date.isValid()) {
        picker->setSpecialValueText(QString());
        picker->setDate(date);
    } else {
        picker->setDate(picker->minimumDate());
        picker->setSpecialValueText(QStringLiteral(" "));
        if (picker->calendarPopup() && !picker->property(kOpensAtToday).toBool()) {
            if (QCalendarWidget* calendar = picker->calendarWidget()) {
                new EmptyPickerCalendar(picker, calendar);
                picker->setProperty(kOpensAtToday, true);
            }
        }
    }
}

bool showsNoDate(const QDateEdit* picker) {
    return !picker->specialValueText().isEmpty() && picker->date() == picker->minimumDate();
}

} // namespace ui
