/*
 * Stores a new comment on a record by letting one UPDATE put it in front of the text already in
 * the column, then reads the joined text back in the same transaction. Table and column names come
 * from the kind's description and are set into the SQL, while comment, id and e-mail are bound as
 * parameters. An empty result means that nothing was stored.
 */
#include "pages/common/comments.h"

#include "core/errorreport.h"
#include "core/global.h"
#include "core/guarded.h"
#include "platform/db/comerror.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/seams.h"

namespace {

const QString kTag = QStringLiteral("Err_AddComment");

struct CommentColumn {
    QString table, column, id, email;
};

CommentColumn columnOf(Kind kind) {
    const KindInfo& k = kindInfo(kind);
    return {k.table, k.column("my_comments"), k.idColumn(), k.emailColumn()};
}

QString selectSql(const CommentColumn& c) {
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
        .arg(c.column, c.table, c.id, c.email);
}

void sayMissing() {
    ui::message(QStringLiteral("找不到这条记录，评论没有保存。"), ui::Icon::Warning);
}

} // namespace

// Only the new text is trimmed; `old` follows unchanged. AddComment passes an empty `old`, since
// the UPDATE itself appends the stored text.
QString PrependedComment(const QString& dateText, const QString& text, const QString& old) {
    return dateText + QStringLiteral("\r\n") + text.trimmed() + QStringLiteral("\r\n\r\n") + old;
}

std::optional<QString> AddComment(Kind kind, qint32 id, const QString& email, const QString& text) {
    const CommentColumn c = columnOf(kind);
    const QString head =
        PrependedComment(ui::clock().today().toString(QStringLiteral("yyyy-M-d")), text, QString());
    // Set only after the commit, so an error or an early return leaves it empty.
    std::optional<QString> stored;
    Guarded(kTag, [&] {
        const auto conn = Connection::open(g_ConnString);
        // COALESCE matters for a first comment: in SQL, text joined to Null gives Null, and the
        // comment would be lost.
        Transaction tx(*conn);
        // The old comments are those stored at the moment of writing, not those shown.
        const int changed = conn->execute(QStringLiteral("UPDATE %1 SET %2 = ? || COALESCE(%2, '') "
                                                         "WHERE %3 = ? AND %4 = ?")
                                              .arg(c.table, c.column, c.id, c.email),
                                          {head, id, email});
        if (changed != 1) {
            sayMissing(); // the transaction rolls back
            return;
        }
        const QString text = conn->scalar(selectSql(c), {id, email}).str();
        tx.commit();
        stored = text;
    });
    return stored;
}
