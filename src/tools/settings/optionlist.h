#pragma once

#include "platform/db/connection.h"

#include <QString>

// One pick list of the `options` table (one `opt_object` and one `opt_name`): its query and the
// writes of the option editor. Texts are stored trimmed and always bound as parameters.
namespace options {

// The editor's list: opt_id, opt_description, opt_object, opt_name of the list, by text.
QString ListQuery(const QString& object, const QString& name);

// Why `text` cannot be stored in the list (blank, or a choice the list already holds other than
// row `exceptId`); empty when it can. Throws ComError when the table cannot be read.
QString Problem(Connection& conn, const QString& object, const QString& name, const QString& text,
                qint64 exceptId = 0);
// Adds a choice; returns its opt_id. Throws ComError.
qint64 Add(Connection& conn, const QString& object, const QString& name, const QString& text);
// Changes the text of row `id` of the list. Throws ComError, also when the row is gone.
void Rename(Connection& conn, qint64 id, const QString& object, const QString& name,
            const QString& text);
// Deletes row `id` of the list. Throws ComError.
void Remove(Connection& conn, qint64 id, const QString& object, const QString& name);

} // namespace options
