#include "core/startup.h"

#include "core/errorreport.h"
#include "core/form_init.h"
#include "core/form_login.h"
#include "core/global.h"
#include "core/login.h"
#include "core/softwaresetting.h"
#include "platform/db/connection.h"
#include "platform/db/leftovers.h"
#include "platform/db/readonlyfolder.h"
#include "platform/db/storageerror.h"
#include "platform/memberfile/memberfilereader.h"
#include "platform/ui/seams.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTranslator>
#include <cerrno>
#include <memory>
#include <optional>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace startup {

void fixHeapThresholds() {
#ifdef __GLIBC__
    // Qt's PDF engine compresses each page through two 16 MB buffers. Once glibc has seen one
    // freed, it takes them from the heap and sets its trim threshold to twice their size, so the
    // page's end hands 32 MB back and the next page faults it in again, a third of the time of
    // a 1,000-label print. Fixing either threshold stops the adjustment, so both are set.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

void installFontSubstitutes() {
    const QString cjk = QStringLiteral("WenQuanYi Micro Hei");
    QFont::insertSubstitution(QStringLiteral("宋体"), cjk);
    QFont::insertSubstitution(QStringLiteral("Arial"), cjk);
}

namespace {

// Qt's catalogue files the file dialogs' file types ("Folder", "%1 File") under the dialog, while
// the dialogs ask for them under their icon provider.
class QtTexts final : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        QString text = QTranslator::translate(context, sourceText, disambiguation, n);
        if (text.isEmpty() && qstrcmp(context, "QAbstractFileIconProvider") == 0)
            text = QTranslator::translate("QFileDialog", sourceText, nullptr, n);
        return text;
    }
};

} // namespace

void useChineseLocale() {
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

QTranslator* installQtTranslations() {
    auto translator = std::make_unique<QtTexts>(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator.release();
}

QString userDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString provideTeamDatabase(const QString& programFolder, const QString& dataFolder) {
    const QString target = QDir(dataFolder).filePath(kTeamDbName);
    if (QFileInfo::exists(target))
        return {};
    if (!QDir().mkpath(dataFolder))
        return QStringLiteral("无法创建数据文件夹 %1").arg(QDir::toNativeSeparators(dataFolder));
    const QString supplied = QDir(programFolder).filePath(kTeamDbName);
    QFile source(supplied);
    auto unreadable = [&] {
        return QStringLiteral("无法读取程序自带的数据库 %1：%2")
            .arg(QDir::toNativeSeparators(supplied), source.errorString());
    };
    if (!source.open(QIODevice::ReadOnly))
        return unreadable();

    // Copied under a temporary name and renamed only when complete, so that a broken copy never
    // takes the place of the database; the rename never replaces a file that appeared meanwhile.
    QTemporaryFile copy(target + QStringLiteral(".XXXXXX"));
    // A failed step of the copy, told by the system's reason for it (a full disk, no right).
    auto failed = [&] { return storage::FileWriteError(target, errno).description(); };
    errno = 0;
    if (!copy.open() || !copy.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return failed();
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        if (block.isEmpty() && source.error() != QFile::NoError)
            return unreadable();
        errno = 0;
        if (copy.write(block) != block.size())
            return failed();
    }
    errno = 0;
    if (!copy.flush())
        return failed();
    errno = 0;
    if (!copy.rename(target)) {
        if (QFileInfo::exists(target))
            return {}; // another start put one there first: keep it
        return failed();
    }
    copy.setAutoRemove(false);
    return {};
}

QString prepareTeamDatabase(const QString& programFolder, const QString& dataFolder) {
    const QString problem = provideTeamDatabase(programFolder, dataFolder);
    if (!problem.isEmpty())
        return problem;
    const QString database = QDir(dataFolder).filePath(kTeamDbName);
    leftovers::clear(database);
    // Said here, once: every read of the session would fail on it, the password's check too.
    return read_only_folder::logOutOfReach(database);
}

std::optional<ComError> firstReadFailure(const QString& path) {
    try {
        // All the login rows, in every column the dialogs read: a damaged page of the table or a
        // missing column shows here as it would at each password.
        Connection::open(path)->query(
            QStringLiteral("SELECT set_key, set_name, set_visible, set_value, set_description "
                           "FROM setting WHERE set_type = 'login'"));
    } catch (const ComError& e) {
        return e;
    }
    return std::nullopt;
}

bool endsTheStart(const ComError& failure) {
    switch (failure.fault()) {
    case storage::Fault::NotADatabase:
    case storage::Fault::Damaged:
    case storage::Fault::SchemaGap:
        return true;
    default:
        return false;
    }
}

} // namespace startup

namespace {

// A database that cannot be written still shows its pages: the user is told once, at the start,
// that nothing can be saved and what to do; each refused save says so again.
void tellWhenReadOnly() {
    std::optional<ComError> refusal;
    try {
        refusal = Connection::open(g_ConnString)->writeRefusal();
    } catch (const ComError&) {
        return; // the pages report what they cannot read
    }
    if (refusal)
        ui::message(QStringLiteral("团队数据库现在只能查看，不能保存任何改动：") +
                        refusal->description(),
                    ui::Icon::Warning);
}

} // namespace

void TellWhatWasTakenAtEnd() {
    if (g_ConnString.isEmpty())
        return;
    if (const std::optional<ComError> taken = Connection::takenAndUntold(g_ConnString))
        ui::message(taken->description(), ui::Icon::Warning);
}

StartResult Main(const QString& programFolder, const QString& dataFolder,
                 const std::function<void()>& loadMainWindow) {
    const QString folder = QDir::cleanPath(dataFolder);
    // Copies of member files that an import killed mid-way left behind.
    removeStaleMemberFolders(QDir::tempPath());
    const QString problem = startup::prepareTeamDatabase(programFolder, folder);
    if (!problem.isEmpty()) {
        ui::message(problem);
        return StartResult::NoDatabase;
    }
    g_AppPath = folder;
    g_ConnString = QDir(folder).filePath(startup::kTeamDbName);
    g_LoginOK = false;

    bool firstRun = false;
    {
        // A database that cannot be opened or read says why once, before the login dialog; one
        // that no password can open says so instead of it.
        const ReportsOfOneAction start;
        if (const std::optional<ComError> failure = startup::firstReadFailure(g_ConnString)) {
            if (startup::endsTheStart(*failure)) {
                ui::message(failure->description());
                return StartResult::NoDatabase;
            }
            ShowError(*failure, QStringLiteral("err_GetValue"));
        } else if (g_ProgramSetting.GetValue(QStringLiteral("login"),
                                             QStringLiteral("agreement"))) {
            firstRun = login::trimBlanks(g_ProgramSetting.Set_Visible) == QLatin1String("0");
        }
    }
    if (firstRun) {
        form_init dialog;
        ui::dialogs().exec(&dialog);
    } else {
        form_login dialog;
        ui::dialogs().exec(&dialog);
    }
    if (!g_LoginOK)
        return StartResult::NoLogin;
    loadMainWindow();
    tellWhenReadOnly();
    return StartResult::Run;
}
