#include "pages/common/comments.h"

#include "core/errorreport.h"
#include "core/global.h"
#include "platform/db/comerror.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/seams.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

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

QString PrependedComment(const QString& dateText, const QString& text, const QString& old) {
    return dateText + QStringLiteral("\r\n") + text.trimmed() + QStringLiteral("\r\n\r\n") + old;
}

std::optional<QString> AddComment(Kind kind, qint32 id, const QString& email, const QString& text) {
    const CommentColumn c = columnOf(kind);
    const QString head =
        PrependedComment(ui::clock().today().toString(QStringLiteral("yyyy-M-d")), text, QString());
    try {
        const auto conn = Connection::open(g_ConnString);
        Transaction tx(*conn);
        // The old comments are those stored at the moment of writing, not those shown.
        const int changed = conn->execute(QStringLiteral("UPDATE %1 SET %2 = ? || COALESCE(%2, '') "
                                                         "WHERE %3 = ? AND %4 = ?")
                                              .arg(c.table, c.column, c.id, c.email),
                                          {head, id, email});
        if (changed != 1) {
            sayMissing(); // the transaction rolls back
            return std::nullopt;
        }
        const QString stored = conn->scalar(selectSql(c), {id, email}).str();
        tx.commit();
        return stored;
    } catch (const ComError& e) {
        ShowError(e, kTag);
        return std::nullopt;
    }
}

std::optional<QString> AskComment(QWidget* parent, const QString& recordName,
                                  const QString& oldComments) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlg_comment"));
    dialog.setWindowTitle(QStringLiteral("批复"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* title = new QLabel(QStringLiteral("对象名称：") + recordName, &dialog);
    title->setObjectName(QStringLiteral("lbl_Title"));
    auto* old = new QPlainTextEdit(oldComments, &dialog);
    old->setObjectName(QStringLiteral("rtxt_Old_Comments"));
    old->setReadOnly(true);
    auto* fresh = new QPlainTextEdit(&dialog);
    fresh->setObjectName(QStringLiteral("rtxt_New_Comments"));
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Save)->setText(QStringLiteral("保存"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("原来的批复(不能修改)"), &dialog));
    layout->addWidget(old);
    layout->addWidget(new QLabel(QStringLiteral("新的评语"), &dialog));
    layout->addWidget(fresh);
    layout->addWidget(buttons);
    dialog.resize(560, 420);
    if (ui::dialogs().exec(&dialog) != QDialog::Accepted)
        return std::nullopt;
    return fresh->toPlainText();
}
