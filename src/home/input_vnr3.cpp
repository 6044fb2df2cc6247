#include "home/input_vnr3.h"

#include "core/global.h"
#include "core/guarded.h"
#include "core/progress.h"
#include "home/membermerge.h"
#include "home/membertables.h"
#include "platform/db/connection.h"
#include "platform/ui/seams.h"

#include <QFileInfo>

namespace {

const QString kErrorTag = QStringLiteral("Update Older Version Data");
// Qt filters match case-sensitively on Linux, so the upper-case extension is named as well; the
// dialog shows the patterns after the name.
const QString kFilter = QStringLiteral("Varnel3.0 日志报告文件 (*.vnr3 *.VNR3)");
const QString kDefaultPassword = QStringLiteral("qe7_tardwn4152_a_kx");

enum class Outcome { NoEmail, Merged };

// Reads the file and merges it; throws ComError. The reader copies every table the merge needs
// (a file lacking one fails there) and the copy is checked whole, all before the team database
// changes; the merge is then one transaction. The connection, the reader's copy and the merge
// are all released when this returns, before anything is reported.
Outcome importFile(const QString& path, const ReportImportHooks& hooks, ProgressRun& progress) {
    const std::shared_ptr<Connection> team = Connection::open(g_ConnString);
    const MemberFileSnapshot snapshot =
        hooks.reader.read(path, MemberFilePassword(*team), members::fileTables());
    if (!snapshot.isValid())
        throw memberFileError(snapshot.error());
    MemberMerge merge(*team, snapshot.databasePath(), path);
    const MemberIdentity who = merge.readIdentity();
    if (!who.hasEmail())
        return Outcome::NoEmail;
    merge.run(who, [&](int step) { progress.step(step); });
    return Outcome::Merged;
}

} // namespace

QString MemberFilePassword(Connection& team) {
    const Variant value =
        team.scalar(QStringLiteral("SELECT set_value FROM setting WHERE set_type = 'software' "
                                   "AND set_key = 'member_file_password'"));
    return value.isNull() ? kDefaultPassword : value.str();
}

void Input_Vnr3(const ReportImportHooks& hooks) {
    const QString path = ui::dialogs().openFileName(hooks.parent, QString(), QString(), kFilter);
    if (path.isEmpty())
        return; // cancelled
    const auto say = [&](const QString& text) {
        ui::message(text, ui::Icon::Information, ui::Buttons::Ok, ui::defaultTitle(), hooks.parent);
    };
    if (!QFileInfo(path).isFile()) {
        say(QStringLiteral("文件不存在,请重新选择"));
        return;
    }
    Outcome outcome;
    // A failed import leaves no progress on show.
    ProgressRun progress(members::kSteps);
    if (!Guarded(kErrorTag, [&] { outcome = importFile(path, hooks, progress); }))
        return;
    if (outcome == Outcome::NoEmail) {
        say(QStringLiteral("报告文件中没有邮件作为身份识别码，请通知该报告的主人导出时要填写自己的"
                           "电子邮件"));
        return;
    }
    say(QStringLiteral("数据导入完成!"));
    progress.step(members::kSteps);
    if (hooks.listEmployee)
        hooks.listEmployee();
}
