/*
 * Reads the selectable texts from the options table and fills combo boxes and list boxes with
 * them. Both fill functions fetch the entries under Guarded before touching the control, so a
 * failed read leaves the old entries in place.
 */
#include "core/picklists.h"

#include "core/database.h"
#include "core/errorreport.h"
#include "core/guarded.h"
#include "platform/db/variant.h"

#include <QComboBox>
#include <QListWidget>

QStringList TimeFormatEntries() {
    QStringList entries;
    entries.reserve(48);
    // Two entries per hour give the 48 reserved, the last one for 23:30.
    for (int hour = 0; hour < 24; ++hour)
        entries << vdate::hourMinute(QTime(hour, 0)) << vdate::hourMinute(QTime(hour, 30));
    return entries;
}

QStringList PickListEntries(const QString& object, const QString& name, PickListControl control) {
    const QString obj = object.trimmed();
    const QString list = name.trimmed();
    // The two special names count only for a combo box; a list box asking for them gets the plain
    // sorted query.
    const bool combo = control == PickListControl::ComboBox;
    if (combo && list == QLatin1String("time_format"))
        return TimeFormatEntries();
    // The probability list keeps the table's order; it holds numbers shown as percentages.
    const bool percent = combo && list == QLatin1String("Probability");
    QString sql =
        QStringLiteral("SELECT opt_description FROM options WHERE opt_object = ? AND opt_name = ?");
    if (!percent)
        sql += QStringLiteral(" ORDER BY opt_description");

    zudaravadovuvi db;
    const auto rs = db.GetReadRs(sql, {obj, list});
    // No record set means failure and throws, while one without rows yields an empty list.
    if (!rs)
        throw ComError(ComError::ProviderError, db.ErrMsg());
    QStringList entries;
    for (; !rs->eof(); rs->moveNext()) {
        const Variant& text = rs->field(0);
        // Null gives "0%" and " 25 " gives "25%".
        if (percent)
            entries << (text.isNull() ? QStringLiteral("0") : text.trimmed()) + u'%';
        else
            entries << text.trimmed();
    }
    return entries;
}

void InitSelectComboBox(QComboBox* box, const QString& object, const QString& name) {
    if (!box)
        return;
    const QString text = box->currentText();
    QStringList entries;
    if (!Guarded(QStringLiteral("Err_InitSelectComboBox"),
                 [&] { entries = PickListEntries(object, name, PickListControl::ComboBox); }))
        return;
    box->clear();
    // Qt makes the first entry current when a cleared, non-editable box is filled, so the
    // selection is set afterwards; findText returns -1 for a vanished text, which leaves none
    // selected.
    box->addItems(entries);
    // The text stays, even when it is none of the new entries.
    if (box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void InitSelectListbox(QListWidget* box, const QString& object, const QString& name) {
    if (!box)
        return;
    const QListWidgetItem* current = box->currentItem();
    const bool hadCurrent = current != nullptr;
    // Copied now because clear deletes the items, and current with them.
    const QString text = hadCurrent ? current->text() : QString();
    QStringList entries;
    if (!Guarded(QStringLiteral("Err_InitSelectListbox"),
                 [&] { entries = PickListEntries(object, name, PickListControl::ListBox); }))
        return;
    box->clear();
    box->addItems(entries);
    // The entry that was current becomes current again; without one, none is.
    int row = -1;
    // Tests the flag, not the text, so that a current entry with empty text is still looked for.
    // Of equal entries the first wins.
    if (hadCurrent) {
        for (int i = 0; i < box->count() && row < 0; ++i) {
            if (box->item(i)->text() == text)
                row = i;
        }
    }
    box->setCurrentRow(row);
}
