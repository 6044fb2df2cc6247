#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <span>

class Connection;
class QWidget;

// Deleting team members' data and compacting the team database afterwards. The home page's
// link "删除选定工作人员" runs DeleteCheckedMembers for the ticked rows of its member list.
namespace member_deletion {

// A table that holds members' rows and the column naming the member.
struct MemberTable {
    const char* name;
    const char* emailColumn;
};

// The five record tables, the eleven link tables, then `employees`: the order of deletion.
std::span<const MemberTable> memberTables();

// The steps of the progress display for one member; the last one hides it.
inline constexpr int kSteps = 17;

// Deletes every row of the member `email` (compared as stored) from all member tables in one
// transaction, reporting steps 1 to 17 of `kSteps` on the way. Throws ComError; the member's
// data is then left whole.
void DeleteEmployeeData(Connection& db, const QString& email,
                        const std::function<void(int total, int index)>& showStatus);

// Rebuilds the database file at `path` in place, giving back the space of deleted rows, and
// writes the log back into the file so that the file itself shrinks. Throws ComError.
void CompactDatabase(const QString& path);

// What the deletion needs from the program around it.
struct Hooks {
    QWidget* parent = nullptr;
    std::function<void(int total, int index)> showStatus; // the main window's progress display
    std::function<void()> listEmployee;                   // reloads the home page's member list
    std::function<void()> closeDataControls;              // lets every data control of the pages go
};

enum class Outcome { Declined, DeletionFailed, CompactionFailed, Done };

// The whole click: asks, deletes each member of `emails` in its own transaction, reloads the
// member list, closes the data controls and compacts the team database (`g_ConnString`), then
// says so with the file's path. A failed deletion is reported, the list reloaded and nothing
// further done; a failed compaction is reported instead of the closing message, saying that the
// members were deleted all the same.
Outcome DeleteCheckedMembers(const QStringList& emails, const Hooks& hooks);

// The second half of that click, also on its own: closes the data controls and compacts the team
// database. False after reporting a failure.
bool CompressData(const Hooks& hooks);

QString ConfirmText();
// The start of the report of a compaction that failed after the deletion was stored.
QString CompactionFailedText();
// The closing message for the team database file `path`.
QString DoneText(const QString& path);

} // namespace member_deletion
