#include "pagebench.h"

#include "app/registration.h"
#include "core/dispatcher.h"
#include "core/fsettings.h"
#include "core/global.h"
#include "core/pagehistory.h"
#include "platform/cpu/vectorstate.h"
#include "platform/db/dialect.h"
#include "records/recordbase.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTreeView>
#include <cstdio>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>

namespace bench {

QByteArray memberEmail(int m) {
    return "member" + QByteArray::number(m) + "@team.example";
}

QByteArray memberName(int m) {
    return QStringLiteral("员工%1").arg(m).toUtf8();
}

// ---------------------------------------------------------------------------------------------

Insert::Insert(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "generator: %s (%s)\n", sqlite3_errmsg(db), sql);
        std::abort(); // a generator that writes nothing would measure an empty database
    }
}

Insert::~Insert() {
    sqlite3_finalize(m_stmt);
}

Insert& Insert::text(const QByteArray& value) {
    sqlite3_bind_text(m_stmt, m_next++, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    return *this;
}

Insert& Insert::texts(const QList<QByteArray>& values) {
    for (const QByteArray& value : values)
        text(value);
    return *this;
}

Insert& Insert::integer(long long value) {
    sqlite3_bind_int64(m_stmt, m_next++, value);
    return *this;
}

Insert& Insert::real(double value) {
    sqlite3_bind_double(m_stmt, m_next++, value);
    return *this;
}

Insert& Insert::null() {
    sqlite3_bind_null(m_stmt, m_next++);
    return *this;
}

void Insert::run() {
    const int rc = sqlite3_step(m_stmt);
    // "OR IGNORE" rows that were ignored are done too; anything else is a broken generator.
    if (rc != SQLITE_DONE) {
        std::fprintf(stderr, "generator: %s\n", sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
        std::abort();
    }
    sqlite3_reset(m_stmt);
    m_next = 1;
}

// ---------------------------------------------------------------------------------------------

void mustRun(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "bench: %s (%s)\n", error ? error : sqlite3_errmsg(db), sql);
        std::abort();
    }
}

GeneratedDb::GeneratedDb() {
    m_path = m_dir.filePath(QStringLiteral("teamdata.vnd"));
    if (!copySuppliedDb(m_path) || sqlite3_open(m_path.toUtf8().constData(), &m_db) != SQLITE_OK) {
        std::fprintf(stderr, "generator: no supplied database at %s\n", qPrintable(m_path));
        std::abort();
    }
}

GeneratedDb::~GeneratedDb() {
    if (m_db)
        sqlite3_close(m_db);
}

void GeneratedDb::begin(unsigned seed) {
    m_random.seed(seed);
    mustRun(m_db, "BEGIN");
}

int GeneratedDb::pick(int n) {
    return std::uniform_int_distribution<>(0, n - 1)(m_random);
}

QByteArray GeneratedDb::stamp(int fromDay, int toDay) {
    const QDate day = kToday.addDays(std::uniform_int_distribution<>(fromDay, toDay)(m_random));
    const int hour = pick(24);
    const int minute = pick(60);
    return QDateTime(day, QTime(hour, minute))
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        .toUtf8();
}

void GeneratedDb::addMembers() {
    Insert member(m_db, "INSERT INTO employees (e_email, e_name) VALUES (?, ?)");
    for (int m = 0; m < kMembers; ++m)
        member.text(memberEmail(m)).text(memberName(m)).run();
}

void GeneratedDb::addLinkedTasks(int tasks, const char* linkInsert, int recordsPerMember) {
    Insert task(m_db, "INSERT INTO tasks (tas_e_email, tas_id, tas_date) VALUES (?, ?, ?)");
    Insert link(m_db, linkInsert);
    for (int i = 0; i < tasks; ++i) {
        const QByteArray e = memberEmail(i % kMembers);
        task.text(e).integer(i / kMembers + 1).text(stamp(-365, 180)).run();
        link.text(e).integer(pick(recordsPerMember) + 1).integer(i / kMembers + 1).run();
    }
}

void GeneratedDb::finish() {
    mustRun(m_db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);");
    sqlite3_close(m_db);
    m_db = nullptr;
    g_ConnString = m_path;
    g_AppPath = m_dir.path();
}

// ---------------------------------------------------------------------------------------------

Program::Program()
    : today(QDateTime(kToday, QTime(10, 0), Qt::UTC))
    , host(*window.PageArea()) {
    g_OppCaption = QStringLiteral("项目");
    g_ConCaption = QStringLiteral("联系人");
    g_DocCaption = QStringLiteral("文档附件");
    InitColObj();
    g_History.Init();
    window.resize(1100, 760);
    RegisterPageForms();
    window.show();
}

Program::~Program() {
    // The page forms are the host's children; they go while the application still lives.
    pageForms().clear();
}

void Program::open(int page, QWidget& shown) {
    G_VIEW(view_mode::Record, page, QString(), 0, TodayDate(), 0, 0, QString());
    paint(shown);
}

void Program::onPage(int page, QWidget& shown) {
    if (g_PageNo != page)
        open(page, shown);
}

void Program::paint(QWidget& shown) {
    // The processor's vector state is left as the program's own painting leaves it: the click
    // after it runs as the user's click after the program's paint runs (see ClearVectorState).
    QCoreApplication::sendPostedEvents();
    benchmark::DoNotOptimize(shown.grab().cacheKey());
}

FloorSql::FloorSql(QByteArray sql, QList<QByteArray> texts, std::function<void(sqlite3_stmt*)> row)
    : sql(std::move(sql))
    , texts(std::move(texts))
    , row(std::move(row)) {}

namespace {
std::unique_ptr<Program> g_program;
sqlite3* g_floorConnection = nullptr;
Reading g_floorReading = Reading::Map;

bool setReading(sqlite3* db, Reading reading) {
    if (reading == Reading::Map)
        return readThroughMap(db);
    // A cache that holds the largest generated database whole.
    return sqlite3_exec(db, "PRAGMA mmap_size = 0; PRAGMA cache_size = -524288;", nullptr, nullptr,
                        nullptr) == SQLITE_OK;
}

void closeFloorConnection() {
    sqlite3_close(std::exchange(g_floorConnection, nullptr));
}

} // namespace

Program& program() {
    return *g_program;
}

void readFloorsThrough(Reading reading) {
    g_floorReading = reading;
}

sqlite3* floorConnection() {
    if (!g_floorConnection) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(g_ConnString.toUtf8().constData(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
            !setReading(db, g_floorReading)) {
            std::fprintf(stderr, "floor: %s\n", sqlite3_errmsg(db));
            std::abort(); // a floor that reads otherwise than it says measures something else
        }
        sql::registerFunctions(db);
        g_floorConnection = db;
    }
    return g_floorConnection;
}

bool stepToEnd(benchmark::State& state, const FloorSql& statement) {
    sqlite3* db = floorConnection();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, statement.sql.constData(), int(statement.sql.size()), &stmt,
                           nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        return false;
    }
    // Every marker gets its text, or the statement reads other rows than the measure's.
    int rc =
        sqlite3_bind_parameter_count(stmt) == statement.texts.size() ? SQLITE_OK : SQLITE_RANGE;
    for (int i = 0; rc == SQLITE_OK && i < statement.texts.size(); ++i) {
        const QByteArray& text = statement.texts[i];
        rc = sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_STATIC);
    }
    int rows = 0;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            ++rows;
            if (statement.row)
                statement.row(stmt);
        }
    }
    benchmark::DoNotOptimize(rows);
    // A statement that stops short read less than the floor claims.
    if (rc != SQLITE_DONE)
        state.SkipWithError(rc == SQLITE_RANGE ? "a marker without its text" : sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

void stepFloor(benchmark::State& state, const QList<FloorSql>& statements,
               const std::function<void()>& andThen) {
    for (auto _ : state) {
        bool stepped = true;
        for (const FloorSql& statement : statements)
            stepped = stepped && stepToEnd(state, statement);
        if (!stepped)
            return;
        if (andThen)
            andThen();
    }
}

QList<FloorSql> shownRecord(Kind kind) {
    const CurrentRecord& shown = *kindInfo(kind).current;
    if (shown.id == 0 || g_RelatedPage != 0)
        return {};
    return {
        FloorSql(records::RecordBase::LookupSql(kind, shown.id).toUtf8(), {shown.email.toUtf8()})};
}

void stepDrawnFloor(benchmark::State& state, const QList<FloorSql>& statements, QWidget& page,
                    const QAbstractItemView& list) {
    stepDrawnClicks(state, {statements}, page, list);
}

void stepDrawnClicks(benchmark::State& state, const QList<QList<FloorSql>>& clicks, QWidget& page,
                     const QAbstractItemView& list) {
    Program::paint(page); // laid out as the measure leaves it
    BarePage bare(page);
    for (auto _ : state) {
        for (const QList<FloorSql>& click : clicks) {
            for (const FloorSql& statement : click) {
                if (!stepToEnd(state, statement))
                    return;
            }
            bare.reset(list);
            bare.paint();
        }
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

// A table of copied cells: `rows` rows of which those from `first` on hold their copies, the
// rest nothing (they are off screen).
class BareModel final : public QAbstractTableModel {
public:
    BareModel(const QAbstractItemModel& source, int first, int last, QObject* parent)
        : QAbstractTableModel(parent)
        , m_rows(source.rowCount())
        , m_columns(source.columnCount())
        , m_first(first) {
        for (int c = 0; c < m_columns; ++c) {
            m_headers.push_back(source.headerData(c, Qt::Horizontal, Qt::DisplayRole));
            m_headerAlignments.push_back(
                source.headerData(c, Qt::Horizontal, Qt::TextAlignmentRole));
        }
        for (int r = first; r <= last; ++r) {
            for (int c = 0; c < m_columns; ++c)
                m_cells.push_back(source.itemData(source.index(r, c)));
        }
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : m_columns;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const qsizetype cell = qsizetype(index.row() - m_first) * m_columns + index.column();
        if (cell < 0 || cell >= m_cells.size())
            return {};
        return m_cells[cell].value(role);
    }
    // The same cells given as a new result.
    void reload() {
        beginResetModel();
        endResetModel();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= m_columns)
            return {};
        if (role == Qt::DisplayRole)
            return m_headers[section];
        return role == Qt::TextAlignmentRole ? m_headerAlignments[section] : QVariant();
    }

private:
    int m_rows, m_columns, m_first;
    QList<QMap<int, QVariant>> m_cells;
    QList<QVariant> m_headers, m_headerAlignments;
};

// What the view and its copy share beyond the cells.
void copyLook(const QAbstractItemView& from, QAbstractItemView& to) {
    to.setFont(from.font());
    to.setPalette(from.palette());
    to.setFrameShape(from.frameShape());
    to.setHorizontalScrollBarPolicy(from.horizontalScrollBarPolicy());
    to.setVerticalScrollBarPolicy(from.verticalScrollBarPolicy());
    to.setAlternatingRowColors(from.alternatingRowColors());
    to.setSelectionBehavior(from.selectionBehavior());
    to.setSelectionMode(from.selectionMode());
    to.setTextElideMode(from.textElideMode());
    to.setIconSize(from.iconSize());
    to.setEnabled(from.isEnabled());
    to.setVerticalScrollMode(from.verticalScrollMode());
    to.setHorizontalScrollMode(from.horizontalScrollMode());
}

template <class View> void copyColumns(const View& from, View& to, int columns) {
    for (int c = 0; c < columns; ++c) {
        to.setColumnHidden(c, from.isColumnHidden(c));
        to.setColumnWidth(c, from.columnWidth(c));
    }
}

// Puts `copy` of the page's `shown` at its place in `window`, clipped to the part of it that its
// parents leave visible, as they clip it. Worked out from the geometries, since a page that is
// painted without being on screen has no visible region.
void place(QWidget& copy, const QWidget& shown, const QWidget& page, QWidget& window) {
    const QRect at(shown.mapTo(&page, QPoint(0, 0)), shown.size());
    QRect visible = at;
    for (const QWidget* p = shown.parentWidget(); p && p != &page; p = p->parentWidget())
        visible &= QRect(p->mapTo(&page, QPoint(0, 0)), p->size());
    auto* clip = new QWidget(&window);
    clip->setGeometry(visible);
    copy.setParent(clip);
    copy.setGeometry(at.translated(-visible.topLeft()));
}

// A plain view of `view`'s kind over a copy of its cells on screen, at its place in `window`.
QAbstractItemView* bareCopy(QAbstractItemView& view, QWidget& page, QWidget& window) {
    const QAbstractItemModel* model = view.model();
    if (!model)
        return nullptr;
    // The rows on screen, a row to spare at each end.
    const QRect shown = view.viewport()->rect();
    int first = view.indexAt(shown.topLeft()).row();
    int last = view.indexAt(QPoint(0, shown.bottom())).row();
    first = std::max(0, first - 1);
    last = last < 0 ? model->rowCount() - 1 : std::min(model->rowCount() - 1, last + 1);
    auto* bare = new BareModel(*model, first, last, &window);
    QAbstractItemView* copy = nullptr;
    if (auto* tree = qobject_cast<QTreeView*>(&view)) {
        auto* t = new QTreeView(&window);
        t->setModel(bare);
        t->setRootIsDecorated(tree->rootIsDecorated());
        t->setIndentation(tree->indentation());
        t->setUniformRowHeights(tree->uniformRowHeights());
        t->setHeaderHidden(tree->isHeaderHidden());
        t->header()->setStretchLastSection(tree->header()->stretchLastSection());
        copyColumns(*tree, *t, bare->columnCount());
        copy = t;
    } else if (auto* table = qobject_cast<QTableView*>(&view)) {
        auto* t = new QTableView(&window);
        t->setModel(bare);
        t->setShowGrid(table->showGrid());
        t->setGridStyle(table->gridStyle());
        t->setWordWrap(table->wordWrap());
        t->verticalHeader()->setVisible(table->verticalHeader()->isVisibleTo(table));
        t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        t->verticalHeader()->setDefaultSectionSize(table->verticalHeader()->defaultSectionSize());
        t->horizontalHeader()->setVisible(table->horizontalHeader()->isVisibleTo(table));
        t->horizontalHeader()->setHighlightSections(table->horizontalHeader()->highlightSections());
        t->horizontalHeader()->setStretchLastSection(
            table->horizontalHeader()->stretchLastSection());
        copyColumns(*table, *t, bare->columnCount());
        copy = t;
    } else if (auto* list = qobject_cast<QListView*>(&view)) {
        auto* l = new QListView(&window);
        l->setModel(bare);
        l->setUniformItemSizes(list->uniformItemSizes());
        l->setWordWrap(list->wordWrap());
        l->setSpacing(list->spacing());
        copy = l;
    } else {
        delete bare;
        return nullptr;
    }
    copyLook(view, *copy);
    place(*copy, view, page, window);
    return copy;
}

// A plain control of `control`'s kind showing what it shows now (a label's text or picture, a
// button's text and check, a combo's current item), at its place in `window`; null for a widget
// that draws no control of its own (a container).
QWidget* bareControl(const QWidget& control, QWidget& page, QWidget& window) {
    QWidget* copy = nullptr;
    if (auto* label = qobject_cast<const QLabel*>(&control)) {
        auto* l = new QLabel;
        l->setTextFormat(label->textFormat());
        if (label->pixmap().isNull())
            l->setText(label->text());
        else
            l->setPixmap(label->pixmap());
        l->setAlignment(label->alignment());
        l->setWordWrap(label->wordWrap());
        l->setIndent(label->indent());
        l->setMargin(label->margin());
        l->setScaledContents(label->hasScaledContents());
        l->setFrameShape(label->frameShape());
        l->setFrameShadow(label->frameShadow());
        copy = l;
    } else if (auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        QAbstractButton* b = nullptr;
        if (qobject_cast<const QRadioButton*>(button))
            b = new QRadioButton;
        else if (qobject_cast<const QCheckBox*>(button))
            b = new QCheckBox;
        else
            b = new QPushButton;
        b->setText(button->text());
        b->setIcon(button->icon());
        b->setIconSize(button->iconSize());
        b->setCheckable(button->isCheckable());
        b->setChecked(button->isChecked());
        copy = b;
    } else if (auto* combo = qobject_cast<const QComboBox*>(&control)) {
        auto* c = new QComboBox;
        c->setPlaceholderText(combo->placeholderText());
        if (combo->currentIndex() >= 0)
            c->addItem(combo->itemIcon(combo->currentIndex()), combo->currentText());
        copy = c;
    } else {
        return nullptr;
    }
    copy->setFont(control.font());
    copy->setPalette(control.palette());
    copy->setAutoFillBackground(control.autoFillBackground());
    copy->setEnabled(control.isEnabled());
    place(*copy, control, page, window);
    return copy;
}

// Whether `widget` is drawn as a part of another of the page's widgets (a view's header, a
// combo's box).
bool partOfAnother(const QWidget& widget, const QWidget& page) {
    for (const QWidget* p = widget.parentWidget(); p && p != &page; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractButton*>(p))
            return true;
    }
    return false;
}

} // namespace

struct BarePage::Copy {
    const QAbstractItemView* of; // the page's view
    QAbstractItemView* view;
    int currentRow, currentColumn, vertical, horizontal;

    void showPlace() const {
        if (currentRow >= 0) {
            view->selectionModel()->setCurrentIndex(
                view->model()->index(currentRow, currentColumn),
                view->selectionBehavior() == QAbstractItemView::SelectRows
                    ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                    : QItemSelectionModel::ClearAndSelect);
        }
        view->verticalScrollBar()->setValue(vertical);
        view->horizontalScrollBar()->setValue(horizontal);
    }
};

BarePage::BarePage(QWidget& page)
    : m_window(std::make_unique<QWidget>()) {
    m_window->resize(page.size());
    m_window->setFont(page.font());
    m_window->setPalette(page.palette());
    // In the page's order, so that the copies lie over each other as the page's widgets do.
    for (QWidget* widget : page.findChildren<QWidget*>()) {
        // Views inside other views' widgets (a combo's list) are not on the page.
        if (!widget->isVisibleTo(&page) || partOfAnother(*widget, page))
            continue;
        auto* view = qobject_cast<QAbstractItemView*>(widget);
        if (!view) {
            bareControl(*widget, page, *m_window);
        } else if (QAbstractItemView* copy = bareCopy(*view, page, *m_window)) {
            const QModelIndex current = view->currentIndex();
            m_copies.push_back({view, copy, current.isValid() ? current.row() : -1,
                                current.column(), view->verticalScrollBar()->value(),
                                view->horizontalScrollBar()->value()});
        }
    }
    m_window->show();
    paint(); // laid out, so the scroll bars have their ranges
    for (const Copy& copy : m_copies)
        copy.showPlace();
}

BarePage::~BarePage() = default;

void BarePage::paint() {
    QCoreApplication::sendPostedEvents();
    benchmark::DoNotOptimize(m_window->grab().cacheKey());
    // The floor is the least any program must do, and a program that paints can leave the
    // processor's upper vector state clean for the code after its paint with one instruction:
    // the floor's statements after its drawing run at the speed a program can have. The
    // measure's state after the program's paint is the program's own (Program::paint).
    ClearVectorState();
}

void BarePage::reset(const QAbstractItemView& view) {
    for (const Copy& copy : m_copies) {
        if (copy.of == &view) {
            static_cast<BareModel*>(copy.view->model())->reload();
            copy.showPlace();
        }
    }
}

namespace {

// A figure of the process's /proc status, in MiB; negative when it cannot be read.
double statusMiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

constexpr double kSqliteMiB = 96;
constexpr double kResidentMiB = 1024;

} // namespace

int runPageBench(int argc, char** argv, const std::function<void(GeneratedDb&)>& fill,
                 const std::function<void(FloorRatios&)>& compare) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (const QByteArray asked = qgetenv("VARNEL_BENCH_FLOORS"); asked == "map")
        g_floorReading = Reading::Map;
    else if (asked == "cache")
        g_floorReading = Reading::Cache;
    QApplication app(argc, argv);
    GeneratedDb db;
    fill(db);
    db.finish();
    g_program = std::make_unique<Program>();
    initialize(&argc, argv);
    FloorRatios ratios;
    compare(ratios);
    // The file's pages are held once, in the system's page cache through the maps, not once a
    // handle in SQLite's memory: SQLite's peak stays well below the database's size (the floors'
    // handle included, which in the cache's way of reading holds the pages its statements read).
    const double fileMiB = double(QFileInfo(g_ConnString).size()) / (1024 * 1024);
    ratios.figure("SQLite memory high-water (database " + std::to_string(int(fileMiB)) + " MiB)",
                  "MiB", kSqliteMiB, [] {
                      sqlite3_int64 now = 0, highest = 0;
                      sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &now, &highest, 0);
                      return double(highest) / (1024 * 1024);
                  });
    ratios.figure("resident set high-water", "MiB", kResidentMiB,
                  [] { return statusMiB("VmHWM:"); });
    int status = ratios.run();
    benchmark::Shutdown();
    // An error report during a run makes its time meaningless: show it, and fail.
    for (const QString& report : g_program->dialogs.helpTexts) {
        std::fprintf(stderr, "%s\n", report.toUtf8().constData());
        status = 1;
    }
    g_program.reset();
    closeFloorConnection();
    return status;
}

} // namespace bench
