#include "home/membermerge.h"

#include "platform/db/variant.h"
#include "platform/ui/seams.h"

#include <QSet>
#include <cmath>
#include <limits>
#include <sqlite3.h>

using members::LinkTable;
using members::NullRule;
using members::RecordTable;

namespace {

const QString kFileSource = QStringLiteral("MemberFile");

// Error numbers of a member file: a wrong password, a missing table, and a value that does not
// fit a 32-bit whole number. Any other failure to read one is a provider error.
constexpr long kWrongPassword = -2147217843; // 0x80040E4D
constexpr long kNoSuchTable = -2147217865;   // 0x80040E37
constexpr long kOverflow = 6;

ComError overflow() {
    return {kOverflow, QStringLiteral("溢出")};
}

// Trims blanks (U+0020) only, as the settings keys are compared.
QString trimBlanks(const QString& s) {
    qsizetype from = 0, to = s.size();
    while (from < to && s.at(from) == u' ')
        ++from;
    while (to > from && s.at(to - 1) == u' ')
        --to;
    return s.mid(from, to - from);
}

QString quoted(const QString& identifier) {
    QString out = identifier;
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}
QString quoted(const char* identifier) {
    return quoted(QLatin1String(identifier));
}

QString textOf(sqlite3_stmt* stmt, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt, col)) : QString();
}

// A member id as a 32-bit whole number: Null raises error 94, a text that is no number error
// 13, a value beyond 32 bits error 6. Fractions round half to even.
std::int32_t wholeNumber(sqlite3_stmt* stmt, int col) {
    double value = 0;
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(stmt, col);
        if (v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max())
            throw overflow();
        return std::int32_t(v);
    }
    case SQLITE_NULL:
        throw ComError::invalidUseOfNull();
    case SQLITE_FLOAT:
        value = sqlite3_column_double(stmt, col);
        break;
    case SQLITE_TEXT:
        value = Variant(textOf(stmt, col)).toDouble();
        break;
    default:
        throw ComError::typeMismatch();
    }
    value = std::nearbyint(value);
    if (!(value >= std::numeric_limits<std::int32_t>::min() &&
          value <= std::numeric_limits<std::int32_t>::max()))
        throw overflow();
    return std::int32_t(value);
}

void bindText(sqlite3_stmt* stmt, int at, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text64(stmt, at, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
}

// Prepares a statement on a raw handle, whose parameters the caller binds one by one; null when
// SQLite refuses it.
StatementPtr prepareOn(sqlite3* db, const QString& sql) {
    sqlite3_stmt* raw = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return {};
    }
    return StatementPtr(raw);
}

StatementPtr prepareWrite(Connection& team, const QString& sql) {
    StatementPtr stmt = prepareOn(team.handle(), sql);
    if (!stmt)
        throw team.lastError(sql);
    return stmt;
}

// Runs one bound insert-or-update statement on the team database.
void stepWrite(Connection& team, sqlite3_stmt* stmt) {
    if (sqlite3_step(stmt) != SQLITE_DONE) {
        const ComError error = team.lastError(QString::fromUtf8(sqlite3_sql(stmt)));
        sqlite3_reset(stmt);
        throw error;
    }
    sqlite3_reset(stmt);
}

} // namespace

ComError memberFileError(const MemberFileError& error) {
    long number = ComError::ProviderError;
    if (error.kind == MemberFileErrorKind::WrongPassword)
        number = kWrongPassword;
    else if (error.kind == MemberFileErrorKind::MissingTable)
        number = kNoSuchTable;
    return {number, error.message, kFileSource};
}

bool MemberIdentity::hasEmail() const {
    return !trimBlanks(email).isEmpty();
}

// The reader's copy of the member file, opened read-only on a handle of its own.
struct MemberMerge::Source {
    std::unique_ptr<sqlite3, SqliteCloser> db;

    ComError error(const QString& context) const {
        return {ComError::ProviderError,
                QString::fromUtf8(sqlite3_errmsg(db.get())) + QStringLiteral(" (") + context + u')',
                kFileSource};
    }

    StatementPtr prepare(const QString& sql) const {
        StatementPtr stmt = prepareOn(db.get(), sql);
        if (!stmt)
            throw error(sql);
        return stmt;
    }

    // Opens `table` for reading the named columns in file order; the table and every column
    // must be there.
    StatementPtr select(const char* table, const QStringList& columns) const {
        QSet<QString> present;
        StatementPtr info = prepare(QStringLiteral("PRAGMA table_info(") + quoted(table) + u')');
        while (sqlite3_step(info.get()) == SQLITE_ROW)
            present.insert(textOf(info.get(), 1).toLower());
        if (present.isEmpty())
            throw memberFileError(MemberFileError::missingTable(QLatin1String(table)));
        QStringList list;
        for (const QString& c : columns) {
            if (!present.contains(c.toLower()))
                throw ComError(ComError::ItemNotFound,
                               QStringLiteral("在对应所需名称或序数的集合中，未找到项目“%1.%2”。")
                                   .arg(QLatin1String(table), c),
                               kFileSource);
            list << quoted(c);
        }
        return prepare(QStringLiteral("SELECT ") + list.join(u',') + QStringLiteral(" FROM ") +
                       quoted(table) + QStringLiteral(" ORDER BY rowid"));
    }
};

MemberMerge::MemberMerge(Connection& team, const QString& sourcePath)
    : m_team(team)
    , m_source(std::make_unique<Source>())
    , m_today(vdate::toSql(ui::clock().today())) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(sourcePath.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    m_source->db.reset(raw);
    if (rc != SQLITE_OK)
        throw m_source->error(sourcePath);
}

MemberMerge::~MemberMerge() = default;

MemberIdentity MemberMerge::readIdentity() const {
    MemberIdentity who;
    StatementPtr rows = m_source->select(
        members::kSettingTable,
        {QStringLiteral("set_type"), QStringLiteral("set_key"), QStringLiteral("set_value")});
    // Text in the member file compares without regard to case, as its own queries do.
    const QString personal = QStringLiteral("personal");
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        if (textOf(rows.get(), 0).compare(personal, Qt::CaseInsensitive) != 0)
            continue;
        const QString key = trimBlanks(textOf(rows.get(), 1));
        const QString value = textOf(rows.get(), 2);
        if (key == QLatin1String("user_account"))
            who.account = value;
        else if (key == QLatin1String("user_title"))
            who.title = value;
        else if (key == QLatin1String("user_name"))
            who.name = value;
        else if (key == QLatin1String("user_email"))
            who.email = value;
    }
    if (rc != SQLITE_DONE)
        throw m_source->error(QLatin1String(members::kSettingTable));
    return who;
}

void MemberMerge::run(const MemberIdentity& who, const std::function<void(int)>& progress) {
    mergeEmployee(who);
    progress(1);
    for (const RecordTable& table : members::recordTables()) {
        mergeRecords(table, who);
        progress(table.step);
    }
    for (const LinkTable& table : members::linkTables()) {
        mergeLinks(table, who.email);
        if (table.step > 0)
            progress(table.step);
    }
}

void MemberMerge::mergeEmployee(const MemberIdentity& who) {
    const Variant id = m_team.scalar(
        QStringLiteral("SELECT id FROM employees WHERE e_email = ? ORDER BY id LIMIT 1"),
        {who.email});
    if (id.isNull())
        m_team.execute(QStringLiteral("INSERT INTO employees (e_account, e_title, e_name, e_email) "
                                      "VALUES (?, ?, ?, ?)"),
                       {who.account, who.title, who.name, who.email});
    else
        m_team.execute(QStringLiteral("UPDATE employees SET e_account = ?, e_title = ?, "
                                      "e_name = ?, e_email = ? WHERE id = ?"),
                       {who.account, who.title, who.name, who.email, id});
}

// One transaction per table: a failing row's statement undoes itself, and the rows before it
// are committed before the error goes on, so they stay as if each had been saved on its own.
template <typename Body> void MemberMerge::inTransaction(Body&& body) {
    m_team.execute(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        body();
    } catch (...) {
        sqlite3* db = m_team.handle();
        // A disk or memory failure may have rolled the transaction back already.
        if (!sqlite3_get_autocommit(db) &&
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    m_team.execute(QStringLiteral("COMMIT"));
}

void MemberMerge::mergeRecords(const RecordTable& table, const MemberIdentity& who) {
    QStringList sourceColumns{table.idColumn()};
    QStringList targets{quoted(table.emailColumn()), quoted(table.idColumn()),
                        quoted(table.nameColumn())};
    QStringList values{QStringLiteral("?1"), QStringLiteral("?2"), QStringLiteral("?3")};
    QStringList updates{quoted(table.nameColumn()) + QStringLiteral(" = excluded.") +
                        quoted(table.nameColumn())};
    // ?4 is today's date; data columns follow from ?5.
    int at = 5;
    for (const members::Column& c : table.columns) {
        const QString name = quoted(c.name);
        const QString param = u'?' + QString::number(at++);
        sourceColumns << QLatin1String(c.name);
        targets << name;
        switch (table.nullRule(c)) {
        case NullRule::Empty:
            values << QStringLiteral("coalesce(%1, '')").arg(param);
            break;
        case NullRule::Today:
            values << QStringLiteral("coalesce(%1, ?4)").arg(param);
            break;
        case NullRule::Zero:
            values << QStringLiteral("coalesce(%1, 0)").arg(param);
            break;
        case NullRule::Keep:
            values << param;
            break;
        }
        const QString fresh = QStringLiteral("excluded.") + name;
        if (table.dayOnlyOnUpdate && qstrcmp(table.dayOnlyOnUpdate, c.name) == 0)
            // An update keeps the calendar day of the value only.
            updates << name +
                           QStringLiteral(" = CASE WHEN typeof(%1) = 'text' AND length(%1) >= 10 "
                                          "THEN substr(%1, 1, 10) || ' 00:00:00' ELSE %1 END")
                               .arg(fresh);
        else
            updates << name + QStringLiteral(" = ") + fresh;
    }
    // The member record key is unique in the team database, so "update the row found, else add
    // one" is a single statement.
    const QString upsert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4, %5) DO UPDATE SET %6")
            .arg(quoted(table.name), targets.join(u','), values.join(u','),
                 quoted(table.emailColumn()), quoted(table.idColumn()), updates.join(u','));

    StatementPtr source = m_source->select(table.name, sourceColumns);
    const int dataColumns = int(table.columns.size());
    inTransaction([&] {
        StatementPtr write = prepareWrite(m_team, upsert);
        bindText(write.get(), 1, who.email);
        bindText(write.get(), 3, who.name);
        bindText(write.get(), 4, m_today);
        int rc;
        while ((rc = sqlite3_step(source.get())) == SQLITE_ROW) {
            sqlite3_bind_int(write.get(), 2, wholeNumber(source.get(), 0));
            for (int i = 1; i <= dataColumns; ++i)
                sqlite3_bind_value(write.get(), i + 4, sqlite3_column_value(source.get(), i));
            stepWrite(m_team, write.get());
        }
        if (rc != SQLITE_DONE)
            throw m_source->error(QLatin1String(table.name));
    });
}

void MemberMerge::mergeLinks(const LinkTable& table, const QString& email) {
    QStringList sourceColumns{QLatin1String(table.fileFirst), QLatin1String(table.fileSecond)};
    QString columns =
        QStringLiteral("e_email, %1, %2").arg(quoted(table.teamFirst), quoted(table.teamSecond));
    QString values = QStringLiteral("?1, ?2, ?3");
    QString onConflict = QStringLiteral("DO NOTHING");
    if (table.role) {
        sourceColumns << QLatin1String(table.role);
        columns += QStringLiteral(", ") + quoted(table.role);
        values += QStringLiteral(", coalesce(?4, '')");
        // A link found again takes the role of the file, and nothing else.
        onConflict = QStringLiteral("DO UPDATE SET %1 = excluded.%1").arg(quoted(table.role));
    }
    const QString upsert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (e_email, %4, %5) %6")
            .arg(quoted(table.name), columns, values, quoted(table.teamFirst),
                 quoted(table.teamSecond), onConflict);

    StatementPtr source = m_source->select(table.name, sourceColumns);
    inTransaction([&] {
        StatementPtr write = prepareWrite(m_team, upsert);
        bindText(write.get(), 1, email);
        int rc;
        while ((rc = sqlite3_step(source.get())) == SQLITE_ROW) {
            // A link's empty id is stored as 0.
            for (int i = 0; i < 2; ++i) {
                const bool null = sqlite3_column_type(source.get(), i) == SQLITE_NULL;
                sqlite3_bind_int(write.get(), i + 2, null ? 0 : wholeNumber(source.get(), i));
            }
            if (table.role)
                sqlite3_bind_value(write.get(), 4, sqlite3_column_value(source.get(), 2));
            stepWrite(m_team, write.get());
        }
        if (rc != SQLITE_DONE)
            throw m_source->error(QLatin1String(table.name));
    });
}
