#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QLineEdit;
class QListWidget;
class QWidget;

// The tag picker of the detail forms: a record's tags are one text of pick-list options joined by
// "," without blanks, shown in a box that takes no typing; a check-list under the box ticks the
// options the text holds, and ticking or unticking rebuilds the text from the ticked options in
// list order. Nothing of it is stored.

// Which options of `items` the tag text holds: an option is ticked when "," + the option trimmed
// + "," occurs in "," + `tagText` + "," (the text is not trimmed around its commas).
QList<bool> TagTicks(const QStringList& items, const QString& tagText);
// The ticked options in list order joined by ",".
QString TagText(const QStringList& items, const QList<bool>& ticks);
// The row that Up (or Down) selects in a list of `count` rows from `current` (-1: none):
// wrapping from the first row to the last and back.
int NextTagRow(int current, int count, bool up);

// The pick-list editor that the picker's editor icon opens: `object` and `name` name the options
// to edit, `heading` heads the editor. None is set until the option editor exists; the picker
// then only refills its list.
using OptionEditor = std::function<void(QWidget* owner, const QString& object, const QString& name,
                                        const QString& heading)>;
void SetOptionEditor(OptionEditor editor);

// Drives a tag box and its check-list. `noRecord` says whether no record is shown (the box's
// focus then opens the list); `heading` gives the option editor's heading. The list's ticks
// follow the box's text whoever sets it, and the list closes when the box is hidden with its
// form; the form closes it too when it shows a record.
class TagPicker : public QObject {
public:
    TagPicker(QLineEdit* box, QListWidget* list, QWidget* editorIcon, QString object, QString name,
              QString errorPrefix, std::function<bool()> noRecord, std::function<QString()> heading,
              QObject* parent = nullptr);

    // A click on the box: refills the list from the pick list, ticks the box's tags, shows it.
    void open();
    // Ticks the options that `tagText` holds and puts the text into the box; ticking from here
    // rebuilds nothing.
    void Lst_Tag_Init(const QString& tagText);
    // A key pressed down in the box (Qt key code).
    void keyDown(int key);
    // A tick changed in the list.
    void listClicked();
    // The editor icon's click: the option editor, then the list refilled.
    void editOptions();
    void hideList();

    int bTagClkFlag = 0;   // 1 while a tick is to rebuild the text
    int bTagMouseFlag = 0; // 1 after a mouse press in the list

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList items() const;
    void fillList();
    // Ticks the options that `tagText` holds.
    void tick(const QString& tagText);
    void reportIn(const QString& procedure, const std::function<void()>& work);

    QLineEdit* m_box;
    QListWidget* m_list;
    QWidget* m_icon;
    QString m_object;
    QString m_name;
    QString m_errorPrefix;
    std::function<bool()> m_noRecord;
    std::function<QString()> m_heading;
    bool m_buildingText = false; // the ticks are writing the box's text
};
