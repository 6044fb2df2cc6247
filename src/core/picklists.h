#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QListWidget;

// Which control a pick list is read for: a combo box knows the built-in lists, a list box
// shows the table's rows for any name.
enum class PickListControl { ComboBox, ListBox };

// The entries of a pick list, read afresh from the options table (object and name trimmed and
// matched ignoring case). For a combo box the name "time_format" gives the 48 half hours and
// "Probability" the table's numbers as percentages in table order; any other list is sorted by
// its text. A Null text gives an empty entry ("0%" as a percentage). Raises ComError when the
// table cannot be read.
QStringList PickListEntries(const QString& object, const QString& name, PickListControl control);

// "00:00", "00:30", ... "23:30".
QStringList TimeFormatEntries();

// Refill a control with a pick list and keep the text it showed. When the list cannot be read
// the control is left as it was, after an error report tagged "Err_InitSelectComboBox" or
// "Err_InitSelectListbox".
void InitSelectComboBox(QComboBox* box, const QString& object, const QString& name);
void InitSelectListbox(QListWidget* box, const QString& object, const QString& name);
