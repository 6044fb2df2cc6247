#pragma once

#include "core/kind.h"

#include <QString>
#include <optional>

class QWidget;

// The leader's review comments on a record (the `<prefix>_my_comments` column): each new comment
// goes in front of those already stored, dated, so the newest reads first.

// Prepends today's date, a line break, the trimmed `text` and an empty line to the comments read
// afresh from the database for the record `id` of member `email`, in one transaction, so that a
// comment stored meanwhile (another window, an import) is kept. The date line is written for a
// blank text too. Returns the comments now stored; none, after telling the user, when nothing
// was written (no such record, or a failed write).
std::optional<QString> AddComment(Kind kind, qint32 id, const QString& email, const QString& text);

// The comments after adding `text` on the day `dateText` in front of `old`.
QString PrependedComment(const QString& dateText, const QString& text, const QString& old);

// Asks for a new comment on a record in a small modal dialog ("dlg_comment"), showing the
// comments so far read-only. The typed text, or none when the dialog was cancelled.
std::optional<QString> AskComment(QWidget* parent, const QString& recordName,
                                  const QString& oldComments);
