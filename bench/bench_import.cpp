// The member report import against its floor: a member file of 100,000 records and links is
// imported into a fresh team database, and, for comparison in the same run, the same file's
// tables are exported by mdb-export and loaded into an empty SQLite database in one transaction.
// The goal is an import within twice the floor. An import lasts seconds, so each run is one
// import or one floor, paired as every measure is (floor_ratios.h).

#include "floor_ratios.h"

#include "core/global.h"
#include "core/varnel_main.h"
#include "home/input_vnr3.h"
#include "home/membermerge.h"
#include "platform/db/connection.h"
#include "support/fakes.h"
#include "support/membergen.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kRows = 100000;

// The member file, written once for all benchmarks.
struct MemberFile {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("member.vnr3"));
    MemberFileData data = membergen::generateMember(0, membergen::sizesFor(kRows));
    MemberFile() { data.saveVnr3(path); }
};
MemberFile& memberFile() {
    static MemberFile file;
    return file;
}

QByteArray run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error((program + u' ' + args.join(u' ')).toStdString() + " failed");
    return p.readAllStandardOutput();
}

void execAll(sqlite3* db, const QByteArray& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string what = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(what);
    }
}

void BM_Floor_MdbExportIntoSqlite(benchmark::State& state) {
    MemberFile& file = memberFile();
    const QString target = file.dir.filePath(QStringLiteral("floor.sqlite"));
    for (auto _ : state) {
        QFile::remove(target);
        sqlite3* db = nullptr;
        sqlite3_open(target.toUtf8().constData(), &db);
        try {
            execAll(db, "BEGIN");
            execAll(db, run(QStringLiteral("mdb-schema"), {file.path, QStringLiteral("sqlite")}));
            for (const MemberFileData::Table& t : file.data.tables)
                execAll(db,
                        run(QStringLiteral("mdb-export"),
                            {QStringLiteral("-I"), QStringLiteral("sqlite"), QStringLiteral("-D"),
                             QStringLiteral("%Y-%m-%d %H:%M:%S"), file.path, t.name}));
            execAll(db, "COMMIT");
        } catch (const std::exception& e) {
            sqlite3_close(db);
            state.SkipWithError(e.what());
            return;
        }
        sqlite3_close(db);
    }
    state.counters["rows"] = kRows;
}

// Imports the member file through the whole import, into a copy of `startDb`.
void importInto(benchmark::State& state, const QString& startDb) {
    MemberFile& file = memberFile();
    TeamDbFixture team; // points the program at a private team database
    FakeDialogs dialogs;
    ReportImportHooks hooks;
    hooks.reader = MemberFileReader(QStringLiteral(VARNEL_OUT_DIR "/varnel-vnr3-reader"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(team.path());
        QFile::remove(team.path() + QStringLiteral("-wal"));
        QFile::remove(team.path() + QStringLiteral("-shm"));
        QFile::copy(startDb, team.path());
        QFile(team.path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        dialogs.messages.clear();
        dialogs.fileNames.push_back(file.path);
        state.ResumeTiming();

        Input_Vnr3(hooks);

        if (dialogs.messages.size() != 1 || !dialogs.helpTexts.isEmpty()) {
            state.SkipWithError("the import did not complete");
            return;
        }
    }
    state.counters["rows"] = kRows;
}

void BM_Import_IntoEmptyTeamDatabase(benchmark::State& state) {
    importInto(state, QStringLiteral(VARNEL_SUPPLIED_DB));
}

// A second import of the same file: every row is found again and updated.
void BM_Import_AgainOverTheSameMember(benchmark::State& state) {
    static QTemporaryDir dir;
    static const QString imported = [] {
        const QString path = dir.filePath(QStringLiteral("imported.vnd"));
        copySuppliedDb(path);
        membergen::fillTeamDatabase(path, 1, membergen::sizesFor(kRows));
        return path;
    }();
    importInto(state, imported);
}

// The merge alone, from the reader's copy of the file: the import's share beside the reader.
void BM_Merge_FromReaderCopy(benchmark::State& state) {
    MemberFile& file = memberFile();
    const QString copy = file.dir.filePath(QStringLiteral("copy.sqlite"));
    const QString team = file.dir.filePath(QStringLiteral("team.vnd"));
    file.data.saveSnapshot(copy);
    for (auto _ : state) {
        state.PauseTiming();
        for (const QString& f :
             {team, team + QStringLiteral("-wal"), team + QStringLiteral("-shm")})
            QFile::remove(f);
        copySuppliedDb(team);
        state.ResumeTiming();
        const auto conn = Connection::open(team);
        MemberMerge merge(*conn, copy);
        merge.run(merge.readIdentity(), [](int) {});
    }
    state.counters["rows"] = kRows;
}

BENCHMARK(BM_Floor_MdbExportIntoSqlite)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_Import_IntoEmptyTeamDatabase)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_Import_AgainOverTheSameMember)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_Merge_FromReaderCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The import shows its progress in the main window's status bar, as in the program.
    varnel_main window;
    window.show();
    bench::initialize(&argc, argv);
    // The import and its floor each run largely in programs they start.
    bench::keepToOneProcessor();
    bench::FloorRatios ratios;
    ratios.compare("BM_Import_IntoEmptyTeamDatabase", "BM_Floor_MdbExportIntoSqlite", 2);
    ratios.compare("BM_Import_AgainOverTheSameMember", "BM_Floor_MdbExportIntoSqlite", 2);
    const int status = ratios.run();
    benchmark::Shutdown();
    return status;
}
