#include "home/memberdeletion.h"

#include "core/errorreport.h"
#include "core/global.h"
#include "core/guarded.h"
#include "platform/db/connection.h"
#include "platform/ui/seams.h"

#include <QDir>
#include <array>
#include <optional>

namespace member_deletion {

namespace {

constexpr std::array<MemberTable, 17> kTables{{
    {"accounts", "acc_e_email"},
    {"contacts", "con_e_email"},
    {"opportunities", "opp_e_email"},
    {"tasks", "tas_e_email"},
    {"documents", "doc_e_email"},
    {"accounts_contacts", "e_email"},
    {"accounts_documents", "e_email"},
    {"accounts_tasks", "e_email"},
    {"contacts_contacts", "e_email"},
    {"contacts_documents", "e_email"},
    {"contacts_tasks", "e_email"},
    {"opportunities_accounts", "e_email"},
    {"opportunities_contacts", "e_email"},
    {"opportunities_documents", "e_email"},
    {"opportunities_tasks", "e_email"},
    {"tasks_documents", "e_email"},
    {"employees", "e_email"},
}};

const QString kDeleteTag = QStringLiteral("DeleteEmployeeData");
const QString kCompressTag = QStringLiteral("Compress_Data");

void report(const std::function<void(int, int)>& showStatus, int index) {
    if (showStatus)
        showStatus(kSteps, index);
}

} // namespace

std::span<const MemberTable> memberTables() {
    return kTables;
}

void DeleteEmployeeData(Connection& db, const QString& email,
                        const std::function<void(int, int)>& showStatus) {
    report(showStatus, 1);
    Transaction transaction(db);
    int step = 1;
    for (const MemberTable& t : kTables) {
        db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                       .arg(QLatin1String(t.name), QLatin1String(t.emailColumn)),
                   {email});
        // The last table, employees, shows no step of its own.
        if (step < kSteps)
            report(showStatus, ++step);
    }
    transaction.commit();
}

void CompactDatabase(const QString& path) {
    const std::shared_ptr<Connection> db = Connection::open(path);
    db->execute(QStringLiteral("VACUUM"));
    // VACUUM writes the rebuilt pages to the log; folding it back shrinks the file itself.
    db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

QString ConfirmText() {
    return QStringLiteral("您确定要删除选定的员工的数据吗？");
}

QString DoneText(const QString& path) {
    return QStringLiteral("删除数据完成,同时完成了数据库压缩的操作") +
           QDir::toNativeSeparators(path);
}

namespace {

// Closes the data controls and compacts the team database; false after reporting a failure.
// After a deletion the report says that the deletion itself is stored.
bool compact(const Hooks& hooks, bool afterDeletion) {
    const bool compacted = Guarded(kCompressTag, [&] {
        if (hooks.closeDataControls)
            hooks.closeDataControls();
        try {
            CompactDatabase(g_ConnString);
        } catch (const ComError& e) {
            if (!afterDeletion)
                throw;
            throw ComError(e.number(), CompactionFailedText() + e.description(), e.source());
        } catch (const std::exception& e) {
            if (!afterDeletion)
                throw;
            throw ComError(ComError::ProviderError,
                           CompactionFailedText() + QString::fromUtf8(e.what()));
        }
    });
    if (!compacted)
        return false;
    ui::message(DoneText(g_ConnString), ui::Icon::Information, ui::Buttons::Ok, ui::defaultTitle(),
                hooks.parent);
    return true;
}

} // namespace

QString CompactionFailedText() {
    return QStringLiteral("选定员工的数据已经删除，只是随后的数据库压缩没有完成：");
}

bool CompressData(const Hooks& hooks) {
    return compact(hooks, false);
}

Outcome DeleteCheckedMembers(const QStringList& emails, const Hooks& hooks) {
    if (ui::message(ConfirmText(), ui::Icon::None, ui::Buttons::YesNo, ui::defaultTitle(),
                    hooks.parent) != ui::Answer::Yes)
        return Outcome::Declined;

    std::optional<ComError> failure;
    const auto held = [&](const ComError& e) {
        failure = e;
        report(hooks.showStatus, kSteps); // hide the progress of the member that failed
    };
    GuardedWith(held, [&] {
        // One connection for all members, released before the list is read and the file compacted.
        const std::shared_ptr<Connection> db = Connection::open(g_ConnString);
        for (const QString& email : emails)
            DeleteEmployeeData(*db, email, hooks.showStatus);
    });

    // A refused deletion is told first, under its own tag: the reload that follows meets the
    // same refusal, which one action reports once.
    if (failure)
        ShowError(*failure, kDeleteTag);
    if (hooks.listEmployee)
        hooks.listEmployee();
    if (failure)
        return Outcome::DeletionFailed;
    return compact(hooks, true) ? Outcome::Done : Outcome::CompactionFailed;
}

} // namespace member_deletion
