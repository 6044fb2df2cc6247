#include "home/membermerge.h"

#include "core/kind.h"
#include "platform/db/rowcopy.h"
#include "platform/db/variant.h"
#include "platform/ui/seams.h"

#include <QDir>
#include <QHash>
#include <cmath>
#include <limits>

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

// A member id as a 32-bit whole number: Null raises error 94, a text that is no number error
// 13, a value beyond 32 bits error 6. Fractions round half to even.
std::int32_t wholeNumber(const RowCursor& row, int col) {
    double value = 0;
    switch (row.storage(col)) {
    case RowCursor::Storage::Integer: {
        const std::int64_t v = row.integer(col);
        if (v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max())
            throw overflow();
        return std::int32_t(v);
    }
    case RowCursor::Storage::Null:
        throw ComError::invalidUseOfNull();
    case RowCursor::Storage::Real:
        value = row.real(col);
        break;
    case RowCursor::Storage::Text:
        value = Variant(row.text(col)).toDouble();
        if (!std::isfinite(value)) // "nan" and "inf" read as numbers but are none
            throw ComError::typeMismatch();
        break;
    case RowCursor::Storage::Blob:
        throw ComError::typeMismatch();
    }
    value = std::nearbyint(value);
    if (!(value >= std::numeric_limits<std::int32_t>::min() &&
          value <= std::numeric_limits<std::int32_t>::max()))
        throw overflow();
    return std::int32_t(value);
}

// The display name of a record table's kind, as the pages show it.
QString kindCaption(const RecordTable& table) {
    for (Kind kind : kAllKinds) {
        const KindInfo& info = kindInfo(kind);
        if (info.table == QLatin1String(table.name))
            return info.caption->isEmpty() ? info.designedCaption : *info.caption;
    }
    return QLatin1String(table.name);
}

// The member id of the record at `position` (from 1, in file order) of `table`, or the error
// that refuses the file, saying which record of which file has no usable id: the bare
// conversion error (invalid use of Null and the like) would not tell the user where to look.
std::int32_t memberId(const RowCursor& row, const RecordTable& table, qint64 position,
                      int titleColumn, const QString& file) {
    try {
        return wholeNumber(row, 0);
    } catch (const ComError& e) {
        const QString id = row.storage(0) == RowCursor::Storage::Real
                               ? QString::number(row.real(0), 'g', 15)
                               : row.text(0);
        QString why = QStringLiteral("没有编号");
        if (!id.trimmed().isEmpty())
            why = (e.number() == kOverflow ? QStringLiteral("的编号“%1”超出了编号的范围")
                                           : QStringLiteral("的编号“%1”不是数字"))
                      .arg(id);
        const QString title = row.text(titleColumn).trimmed();
        const QString where =
            file.isEmpty() ? QStringLiteral("报告文件中")
                           : QStringLiteral("报告文件“%1”中").arg(QDir::toNativeSeparators(file));
        throw ComError(e.number(),
                       where +
                           QStringLiteral("%1（%2 表）的第 %3 条记录%4%5，无法确定它是哪条记录。"
                                          "整个文件都没有导入，团队数据库保持原样；请通知该报告"
                                          "的主人检查这条记录后重新导出。")
                               // One pass: a caption or a name may hold "%1".
                               .arg(kindCaption(table), QLatin1String(table.name),
                                    QString::number(position),
                                    title.isEmpty() ? QString() : u'“' + title + u'”', why),
                       kFileSource);
    }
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

namespace {

// The types a column of the member file may have, as the reader declares them in its copy. A
// member id converts from a number or a text (error 13 for a text that is no number); anything
// else means a damaged table definition.
enum class Fit { Text, Date, Number, Id };

bool fits(Fit fit, const QString& declared) {
    static const QStringList numbers{QStringLiteral("INTEGER"), QStringLiteral("DOUBLE"),
                                     QStringLiteral("CURRENCY"), QStringLiteral("BOOLEAN")};
    switch (fit) {
    case Fit::Text:
        return declared == QLatin1String("TEXT");
    case Fit::Date:
        return declared == QLatin1String("DATETIME");
    case Fit::Number:
        return numbers.contains(declared);
    case Fit::Id:
        return declared == QLatin1String("TEXT") ||
               (numbers.contains(declared) && declared != QLatin1String("BOOLEAN"));
    }
    return false;
}

Fit fitOf(members::Kind kind) {
    switch (kind) {
    case members::Kind::Text:
    case members::Kind::LongText:
        return Fit::Text;
    case members::Kind::Date:
        return Fit::Date;
    case members::Kind::Currency:
    case members::Kind::Long:
    case members::Kind::Integer:
        return Fit::Number;
    }
    return Fit::Text;
}

struct Needed {
    const char* table;
    std::vector<std::pair<QString, Fit>> columns;
};

// Every table and column the merge reads, with the types each may have.
std::vector<Needed> neededColumns() {
    std::vector<Needed> all;
    all.push_back({members::kSettingTable,
                   {{QStringLiteral("set_type"), Fit::Text},
                    {QStringLiteral("set_key"), Fit::Text},
                    {QStringLiteral("set_value"), Fit::Text}}});
    for (const RecordTable& t : members::recordTables()) {
        Needed n{t.name, {{t.idColumn(), Fit::Id}}};
        for (const members::Column& c : t.columns)
            n.columns.emplace_back(QLatin1String(c.name), fitOf(c.kind));
        all.push_back(std::move(n));
    }
    for (const LinkTable& t : members::linkTables()) {
        Needed n{t.name,
                 {{QLatin1String(t.fileFirst), Fit::Id}, {QLatin1String(t.fileSecond), Fit::Id}}};
        if (t.role)
            n.columns.emplace_back(QLatin1String(t.role), Fit::Text);
        all.push_back(std::move(n));
    }
    return all;
}

} // namespace

// The reader's copy of the member file, opened read-only on a connection of its own.
struct MemberMerge::Source {
    std::shared_ptr<Connection> db;

    // The declared type of each column of `table` by lower-case name; empty for a table the
    // copy lacks.
    QHash<QString, QString> columns(const char* table) const {
        QHash<QString, QString> types;
        RowCursor info(*db, QStringLiteral("PRAGMA table_info(") + quoted(table) + u')');
        while (info.next())
            types.insert(info.text(1).toLower(), info.text(2).toUpper());
        return types;
    }

    // Opens `table` for reading the named columns in file order (checked to be there).
    RowCursor select(const char* table, const QStringList& columns) const {
        QStringList list;
        for (const QString& c : columns)
            list << quoted(c);
        return RowCursor(*db, QStringLiteral("SELECT ") + list.join(u',') +
                                  QStringLiteral(" FROM ") + quoted(table) +
                                  QStringLiteral(" ORDER BY rowid"));
    }
};

MemberMerge::MemberMerge(Connection& team, const QString& sourcePath, const QString& memberFile)
    : m_team(team)
    , m_source(std::make_unique<Source>(Source{Connection::openReadOnly(sourcePath, kFileSource)}))
    , m_memberFile(memberFile)
    , m_today(vdate::toSql(ui::clock().today())) {
    checkSource();
}

MemberMerge::~MemberMerge() = default;

void MemberMerge::checkSource() const {
    for (const Needed& needed : neededColumns()) {
        const QHash<QString, QString> types = m_source->columns(needed.table);
        if (types.isEmpty())
            throw memberFileError(MemberFileError::missingTable(QLatin1String(needed.table)));
        for (const auto& [column, fit] : needed.columns) {
            const auto type = types.constFind(column.toLower());
            if (type == types.constEnd())
                throw ComError(ComError::ItemNotFound,
                               QStringLiteral("在对应所需名称或序数的集合中，未找到项目“%1.%2”。")
                                   .arg(QLatin1String(needed.table), column),
                               kFileSource);
            if (!fits(fit, *type))
                throw memberFileError(MemberFileError::damaged(
                    m_memberFile, QStringLiteral("column %1.%2 is %3")
                                      .arg(QLatin1String(needed.table), column, *type)));
        }
    }
}

MemberIdentity MemberMerge::readIdentity() const {
    MemberIdentity who;
    RowCursor rows = m_source->select(
        members::kSettingTable,
        {QStringLiteral("set_type"), QStringLiteral("set_key"), QStringLiteral("set_value")});
    // Text in the member file compares without regard to case, as its own queries do.
    const QString personal = QStringLiteral("personal");
    while (rows.next()) {
        if (rows.text(0).compare(personal, Qt::CaseInsensitive) != 0)
            continue;
        const QString key = trimBlanks(rows.text(1));
        const QString value = rows.text(2);
        if (key == QLatin1String("user_account"))
            who.account = value;
        else if (key == QLatin1String("user_title"))
            who.title = value;
        else if (key == QLatin1String("user_name"))
            who.name = value;
        else if (key == QLatin1String("user_email"))
            who.email = value;
    }
    return who;
}

void MemberMerge::run(const MemberIdentity& who, const std::function<void(int)>& progress) {
    // The write lock is taken at once: the merge reads the team database before it writes.
    Transaction whole(m_team);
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
    whole.commit();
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

    RowCursor source = m_source->select(table.name, sourceColumns);
    const int dataColumns = int(table.columns.size());
    const int titleColumn = int(sourceColumns.indexOf(QLatin1String(table.titleColumn)));
    RowWriter write(m_team, upsert);
    write.bind(1, who.email);
    write.bind(3, who.name);
    write.bind(4, m_today);
    for (qint64 position = 1; source.next(); ++position) {
        write.bind(2, std::int64_t(memberId(source, table, position, titleColumn, m_memberFile)));
        for (int i = 1; i <= dataColumns; ++i)
            write.bind(i + 4, source, i);
        write.run();
    }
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

    RowCursor source = m_source->select(table.name, sourceColumns);
    RowWriter write(m_team, upsert);
    write.bind(1, email);
    while (source.next()) {
        // A link's empty id is stored as 0.
        for (int i = 0; i < 2; ++i)
            write.bind(i + 2, std::int64_t(source.isNull(i) ? 0 : wholeNumber(source, i)));
        if (table.role)
            write.bind(4, source, 2);
        write.run();
    }
}
