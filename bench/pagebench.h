#pragma once

// What the benchmarks over a team database share: a generated team database of many members'
// records, the program around the page forms on a window of their own, the floor loop (the
// measure's SQL stepped by the sqlite3 library alone, reading as the program reads, and what
// else any program must do with its rows) and the benchmark program's main. A benchmark writes
// only its records, its measures and their floors:
//
//   int main(int argc, char** argv) {
//       return bench::runPageBench(argc, argv, [](bench::GeneratedDb& db) { fill(db); },
//                                  [](bench::FloorRatios& ratios) { ratios.compare(...); });
//   }

#include "floor_ratios.h"

#include "core/kind.h"
#include "core/pageform.h"
#include "core/pageregistry.h"
#include "core/varnel_main.h"
#include "platform/db/connection.h"
#include "support/fakes.h"

#include <QAbstractItemView>
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <random>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace bench {

// The day the generated records are dated around, and the program's today.
inline const QDate kToday(2007, 4, 11);
// Members of the generated team.
constexpr int kMembers = 50;

// Member `m`'s e-mail and name.
QByteArray memberEmail(int m);
QByteArray memberName(int m);

// A prepared statement that a generator runs many times: values are bound in order, `run` steps
// it and makes it ready for the next row.
class Insert {
public:
    Insert(sqlite3* db, const char* sql);
    ~Insert();
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    Insert& text(const QByteArray& value);
    Insert& texts(const QList<QByteArray>& values);
    Insert& integer(long long value);
    Insert& real(double value);
    Insert& null();
    void run();

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_next = 1;
};

// Runs `sql` on `db`; a failure ends the benchmark program with SQLite's message, as a setup
// that did less than it says would measure something else.
void mustRun(sqlite3* db, const char* sql);

// A copy of the supplied database in a folder of its own, filled by a generator in one
// transaction with random values from a fixed seed, then made the program's database.
class GeneratedDb {
public:
    GeneratedDb();
    ~GeneratedDb();
    GeneratedDb(const GeneratedDb&) = delete;
    GeneratedDb& operator=(const GeneratedDb&) = delete;

    // Starts the transaction; the random values follow from `seed`.
    void begin(unsigned seed);
    sqlite3* db() const { return m_db; }
    // A whole number from 0 to n - 1.
    int pick(int n);
    // A time of day on a day from `fromDay` to `toDay` days after kToday, as stored.
    QByteArray stamp(int fromDay, int toDay);
    // Member rows for every member of the team.
    void addMembers();
    // `tasks` schedule items dealt round the members, each dated from a year ago to half a year
    // ahead and linked through `linkInsert` ("(e_email, <record>, tas_id1)") to one of the first
    // `recordsPerMember` records of its member.
    void addLinkedTasks(int tasks, const char* linkInsert, int recordsPerMember);
    // Commits, checkpoints and closes; the program's database and data folder are this copy.
    void finish();
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    sqlite3* m_db = nullptr;
    std::mt19937 m_random;
};

// The program around the page forms: the list-column settings and captions of every kind, the
// page forms in the main window's page area, its status bar showing the progress of every long
// operation as the program's does, a fixed today and dialogs that never wait for a person.
struct Program {
    Program();
    ~Program();

    template <class Form> Form& form(FormId id) {
        return *dynamic_cast<Form*>(pageForms().form(id));
    }
    // A page as the toolbar shows it, and `shown`'s first screen painted.
    void open(int page, QWidget& shown);
    // The page for a run of clicks: opened as above unless it is on screen already. A click
    // changes no data, so the runs of a click and of its floor need not open the page again,
    // which takes longer than a run and leaves a measure's 25 seconds too few pairs.
    void onPage(int page, QWidget& shown);
    // `shown` painted, as the event loop paints it after a click: first the events the click
    // posted (the layouts it asked for, a view's scroll bars), then the paint. The processor's
    // vector state stays as the program's painting leaves it, for the measure's next click to
    // run in.
    static void paint(QWidget& shown);

    FakeDialogs dialogs;
    FixedClock today;
    varnel_main window; // the progress display installed
    QWidget& host;      // its page area
};

// The program of the running benchmark: made by runPageBench after the database, gone before
// the application object.
Program& program();

// One statement of a floor: its SQL, the texts bound to its markers in order and, when given,
// what is read of each row it yields.
struct FloorSql {
    FloorSql(QByteArray sql, QList<QByteArray> texts = {},
             std::function<void(sqlite3_stmt*)> row = {});
    FloorSql(const char* sql)
        : FloorSql(QByteArray(sql)) {}

    QByteArray sql;
    QList<QByteArray> texts;
    std::function<void(sqlite3_stmt*)> row;
};

// How a floor reads the file: through a memory map of it, as the program reads (readThroughMap,
// whose small cache holds what the map does not serve), or through a page cache of SQLite's own
// that holds the whole file and keeps its pages from one run to the next. A floor reads in
// whichever is faster for its statements: the map for lists and counts; the cache for the
// schedule's short index seeks, which find their pages in the handle's cache sooner than through
// the map's page lookups.
enum class Reading { Map, Cache };
// The way the floors of this benchmark program read; the map unless set. VARNEL_BENCH_FLOORS set
// to "map" or "cache" reads them the other way, to compare the two (the goals stay those of the
// way the program chose).
void readFloorsThrough(Reading reading);

// The floors' connection to the program's database, with the functions the program's SQL calls,
// reading as readFloorsThrough says. It is opened once and kept until runPageBench ends, as the
// program keeps its handles open for its next connection: a floor parses the schema once, as the
// program does.
sqlite3* floorConnection();

// Steps `statement` to its end once on the floors' connection; false, with the benchmark marked
// failed, when it does not prepare or a step fails.
bool stepToEnd(benchmark::State& state, const FloorSql& statement);

// The floor of a measure: each iteration steps every one of `statements` to its end on the
// floors' connection of its way of reading, as the sqlite3 library alone would, then runs
// `andThen` when given (what else the measure must do with the rows: the bare drawing of what it
// paints, the days of repeating items).
void stepFloor(benchmark::State& state, const QList<FloorSql>& statements,
               const std::function<void()>& andThen = {});

// The statement that reads the record a kind's page shows below its list (its current record),
// as the detail form reads it; none when the page shows no record or shows its related records
// instead. Any program that shows the record's fields reads them.
QList<FloorSql> shownRecord(Kind kind);

// The floor of a measure that shows a list and paints its page: `statements` stepped as above,
// then the page as the measure leaves it (as it shows now, painted first) drawn by Qt alone
// (BarePage), `list` shown anew.
void stepDrawnFloor(benchmark::State& state, const QList<FloorSql>& statements, QWidget& page,
                    const QAbstractItemView& list);

// The floor of a measure that clicks several times, each click showing a list and painting the
// page: each click's statements stepped, then the page drawn as above, click after click. A
// program shows each click's list before it reads the next one's, so the floor does not read
// every list first: drawing in between takes the database pages from the processor's caches.
void stepDrawnClicks(benchmark::State& state, const QList<QList<FloorSql>>& clicks, QWidget& page,
                     const QAbstractItemView& list);

// The bare library's drawing of what a page shows, for the floor of a measure that paints the
// page: a plain window of the page's size with, in the places of the page's item views, a plain
// QTableView, QTreeView or QListView over a model of the cells those views show now (their texts,
// alignments and the rest of each cell's data), with their column widths, headers, current row
// and scroll positions, and in the places of its other controls a plain QLabel, button or
// QComboBox showing what they show. Painting it is the same drawing of the same screen by Qt
// alone, without the program's models and delegates. Made once from the page, outside the
// measure.
class BarePage {
public:
    explicit BarePage(QWidget& page);
    ~BarePage();
    BarePage(const BarePage&) = delete;
    BarePage& operator=(const BarePage&) = delete;

    // Drawn as Program::paint draws the page: the posted events first.
    void paint();
    // The copy of the page's `view` shown anew, as a view showing a new result is: its model
    // reset, then its current row and scroll positions set again.
    void reset(const QAbstractItemView& view);

private:
    struct Copy;
    std::unique_ptr<QWidget> m_window;
    std::vector<Copy> m_copies;
};

// The page benchmark's main: the offscreen application, the database filled by `fill`, the
// program, the benchmarks the command line selects with the pairs `compare` names. Fails when a
// benchmark failed or the program reported an error during the run (its time means nothing).
int runPageBench(int argc, char** argv, const std::function<void(GeneratedDb&)>& fill,
                 const std::function<void(FloorRatios&)>& compare);

} // namespace bench
