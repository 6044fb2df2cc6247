/*
 * Builds repeatable random member data in memory and can merge it into a team database.
 * generateMember seeds one Random per member, fills the record tables with ids from 1 upwards and
 * then the link tables, whose ids are drawn from those same ranges. valueFor chooses each record
 * value by column name and kind, preferring the supplied database's pick lists over the pools
 * below. All draws for a member come from one generator in sequence, so adding, removing or moving
 * a draw changes everything generated after it. fillTeamDatabase passes each member through a
 * temporary snapshot file to MemberMerge.
 */
#include "support/membergen.h"

#include "home/membermerge.h"
#include "home/membertables.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/fakes.h"

#include <QHash>
#include <QStringList>
#include <QTemporaryDir>
#include <random>

namespace membergen {

namespace {

// The pools are split without skipping empty parts, so a doubled or trailing separator would add
// an empty entry that pick could return.
const QStringList kSurnames = QStringLiteral("王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 "
                                             "高 林 罗 郑 梁 谢 宋 唐 许 韩 冯 邓 曹 欧阳 司马")
                                  .split(u' ');
const QStringList kGiven = QStringLiteral("伟 芳 娜 秀英 敏 静 丽 强 磊 军 洋 勇 艳 杰 娟 涛 明 超 "
                                          "秀兰 霞 平 刚 桂英 华 建国 文 辉 鹏 晓东 婷")
                               .split(u' ');
const QStringList kCities =
    QStringLiteral(
        "北京 上海 广州 深圳 杭州 南京 成都 武汉 西安 苏州 天津 重庆 长沙 青岛 厦门 乌鲁木齐")
        .split(u' ');
const QStringList kDistricts =
    QStringLiteral("朝阳区 浦东新区 天河区 南山区 西湖区 鼓楼区 武侯区 江汉区 雁塔区 高新区")
        .split(u' ');
const QStringList kRoads =
    QStringLiteral("人民路 解放路 中山路 建设路 和平路 长江路 黄河路 科技路 文化路 新华街")
        .split(u' ');
const QStringList kFirms =
    QStringLiteral("华信 东方 新世纪 恒通 金桥 宏达 远航 天成 瑞丰 中科 博雅 星河").split(u' ');
const QStringList kSuffixes =
    QStringLiteral(
        "科技有限公司 贸易有限公司 电子股份有限公司 工程集团 设计研究院 物流有限公司 医院 大学")
        .split(u' ');
const QStringList kIndustries =
    QStringLiteral("制造业 金融 教育 医疗 交通 能源 零售 电信 政府 房地产").split(u' ');
const QStringList kImportance = QStringLiteral("高 中 低").split(u' ');
const QStringList kTypes =
    QStringLiteral("客户 潜在客户 合作伙伴 供应商 竞争对手 电话 拜访 会议 培训").split(u' ');
const QStringList kRelations = QStringLiteral("一般 良好 密切 紧张 同事 朋友 上级").split(u' ');
const QStringList kProvinces = QStringLiteral("华东 华北 华南 西南 西北 东北 华中").split(u' ');
// Short words for text columns that have no pick list and no pool of their own.
const QStringList kWords = QStringLiteral("重点 年度 VIP 新客户 老客户 待跟进 展会").split(u' ');
const QStringList kPhases =
    QStringLiteral("初步接触 需求分析 方案制定 商务谈判 签约 失败").split(u' ');
const QStringList kTitles = QStringLiteral("先生 女士 经理 总监 工程师 主任 教授").split(u' ');
const QStringList kRoles =
    QStringLiteral("甲方 乙方 决策人 技术负责人 采购 使用者 顾问").split(u' ');
// Split at a bar and not at spaces, since some of the sentences contain spaces themselves.
const QStringList kSentences =
    QStringLiteral("客户对产品质量比较满意。|需要进一步沟通价格和交货期。|下周安排技术交流会。|"
                   "项目预算已经批准，预计三季度招标。|竞争对手报价较低，需准备应对方案。|"
                   "请注意合同中的付款条款（30%预付）。|已发送报价单 V2.1，等待回复。|"
                   "对方负责人出差中，月底再联系。|Tom's team 要求提供英文资料。|"
                   "现场勘察发现机房空间不足；需要调整设计。")
        .split(u'|');

// The source of all randomness for one member. The standard fixes the sequence of mt19937 but not
// the algorithms of the distributions, so a seed repeats its data within one standard library.
class Random {
public:
    explicit Random(std::uint32_t seed)
        : m_rng(seed) {}

    // Both ends are included, and lo must not exceed hi.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_rng); }
    // The pool must not be empty, as the upper bound would then be -1. The result refers into the
    // pool and lives as long as it does.
    const QString& pick(const QStringList& pool) { return pool[between(0, int(pool.size()) - 1)]; }
    // Text and not a number, so that leading zeros stay: digits(6) may give "004210".
    QString digits(int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + between(0, 9));
        return s;
    }

    QString person() { return pick(kSurnames) + pick(kGiven); }
    QString company() { return pick(kCities) + pick(kFirms) + pick(kSuffixes); }
    QString address() {
        return pick(kCities) + pick(kDistricts) + pick(kRoads) + QString::number(between(1, 999)) +
               QStringLiteral("号");
    }
    // Zero sentences give an empty string, which is not the same as Null. About one sentence in
    // five is followed by a line break.
    QString memo(int sentences) {
        QString s;
        for (int i = 0; i < sentences; ++i)
            s += pick(kSentences) + (chance(0.2) ? QStringLiteral("\r\n") : QString());
        return s;
    }
    // One or two different tags of the pool, as a tag box writes them.
    QString tags(const QStringList& pool) {
        QString s = pick(pool);
        if (pool.size() > 1 && chance(0.4)) {
            QString second = pick(pool);
            // Draws again until the second tag differs, so a pool of more than one entry must hold
            // at least two different ones, or this would not end.
            while (second == s)
                second = pick(pool);
            s += u',' + second;
        }
        return s;
    }
    QDateTime date(bool timeOfDay) {
        // Adds 0 to 2190 days, which reaches from 2019-01-01 to 2024-12-30.
        const QDate d = QDate(2019, 1, 1).addDays(between(0, 6 * 365));
        // Without a time of day the value is midnight; with one it lies between 07:00:00 and
        // 20:59:59.
        return QDateTime(d, timeOfDay ? QTime(between(7, 20), between(0, 59), between(0, 59))
                                      : QTime(0, 0));
    }

private:
    std::mt19937 m_rng;
};

// The pick lists of the supplied team database, read once, keyed "<object>/<name>" in lower
// case, each in the order of its rows. Columns that the pages count against a pick list take
// their values from it, so that every statistics page finds generated records.
const QHash<QString, QStringList>& suppliedPickLists() {
    // The static's initializer runs at the first call only. The hash does not change afterwards,
    // so pickListOf may hand out pointers into it.
    static const QHash<QString, QStringList> lists = [] {
        QHash<QString, QStringList> read;
        const auto conn = Connection::openReadOnly(suppliedDbCopy(), QStringLiteral("membergen"));
        const auto rows = conn->query(QStringLiteral(
            "SELECT opt_object, opt_name, opt_description FROM options ORDER BY opt_id"));
        // Lower-case keys make the lookup independent of how the database writes its object and
        // list names.
        for (; !rows->eof(); rows->moveNext())
            read[(rows->field(0).str() + u'/' + rows->field(1).str()).toLower()]
                << rows->field(2).str();
        return read;
    }();
    return lists;
}

// The supplied pick list that a record column takes its values from; null for none.
const QStringList* pickListOf(const QString& column) {
    // Maps the part of a column name after its first underscore to the list's name, since the two
    // often differ. For example, "tas_important" gives "important", then "importance", and with
    // the object name replaced the key "sch/importance".
    static const QHash<QString, QString> listOfColumn{
        {QStringLiteral("important"), QStringLiteral("importance")},
        {QStringLiteral("type"), QStringLiteral("type")},
        {QStringLiteral("industry"), QStringLiteral("industry")},
        {QStringLiteral("relation"), QStringLiteral("relationship")},
        {QStringLiteral("province"), QStringLiteral("region")},
        {QStringLiteral("phase"), QStringLiteral("phase")},
        {QStringLiteral("title"), QStringLiteral("title")},
        {QStringLiteral("tag"), QStringLiteral("tag")},
        {QStringLiteral("succeed_probability"), QStringLiteral("probability")},
    };
    // Cuts at the first underscore, so that a name with a further one, such as
    // "succeed_probability", stays whole.
    const qsizetype cut = column.indexOf(u'_');
    const auto name = listOfColumn.constFind(column.mid(cut + 1));
    // A column without an underscore has no object to look under, even if its whole name is in the
    // map.
    if (cut < 0 || name == listOfColumn.cend())
        return nullptr;
    // The schedule's lists carry the object name of its pages, not of its table.
    const QString prefix = column.left(cut);
    const QString object = prefix == QLatin1String("tas") ? QStringLiteral("sch") : prefix;
    const auto list = suppliedPickLists().constFind(object + u'/' + *name);
    // An empty list counts as none, because pick needs at least one entry; valueFor then falls
    // back to its own pools.
    return list == suppliedPickLists().cend() || list->isEmpty() ? nullptr : &*list;
}

// A value for a column of a record table, chosen by the column's name and kind.
Variant valueFor(Random& r, const QString& column, members::Kind kind, int index) {
    const auto has = [&](const char* part) { return column.contains(QLatin1String(part)); };
    // Comes before the choice by kind, so a supplied list takes precedence over the number ranges
    // and pools below.
    if (const QStringList* choices = pickListOf(column)) {
        // A numeric column needs a numeric value; toInt gives 0 for an entry that is not a plain
        // whole number.
        if (kind == members::Kind::Long || kind == members::Kind::Integer)
            return r.pick(*choices).toInt();
        // A document carries one tag; the other kinds a list of them.
        if (column.endsWith(QLatin1String("_tag")) && column != QLatin1String("doc_tag"))
            return r.tags(*choices);
        return r.pick(*choices);
    }
    switch (kind) {
    case members::Kind::LongText: {
        // Now and then a memo long enough to be stored over several pages.
        const int n = r.chance(0.002) ? 150 : r.chance(0.02) ? 30 : r.between(0, 3);
        return r.memo(n);
    }
    case members::Kind::Date:
        // 1899-12-30 is day zero of OLE dates, so this value is a time of day alone, on a half
        // hour from 7:00 to 20:30.
        if (column == QLatin1String("tas_time"))
            return QDateTime(QDate(1899, 12, 30), QTime(r.between(7, 20), 30 * r.between(0, 1)));
        if (column == QLatin1String("con_birthday") && r.chance(0.3))
            return QDate(1900, 1, 1);
        return r.date(r.chance(0.5));
    case members::Kind::Currency:
        // The two draws together reach every whole number of units from 0 to 2000000 * 50 + 49 =
        // 100000049.
        return Variant::currencyUnits(std::int64_t(r.between(0, 2000000)) * 50 + r.between(0, 49));
    case members::Kind::Long:
    case members::Kind::Integer:
        if (has("private") || has("remind") || has("closed") || has("again"))
            return r.between(0, 1);
        if (has("probability"))
            return 10 * r.between(0, 10);
        if (has("cycle")) {
            static const int cycles[] = {0, 1, 7, 30, 365};
            return cycles[r.between(0, 4)];
        }
        return r.between(0, 1000);
    case members::Kind::Text:
        break;
    }
    // From here the first matching part of the name decides, so a narrower test must stand before
    // a wider one that would also match.
    if (has("firstname"))
        return r.pick(kGiven);
    if (has("lastname") || has("nickname"))
        return r.pick(kSurnames) + (has("nick") ? QStringLiteral("哥") : r.pick(kGiven));
    if (column == QLatin1String("acc_name"))
        return r.company();
    if (has("address"))
        return r.address();
    if (has("postcode"))
        return r.digits(6);
    if (has("telephone") || has("fax"))
        return QStringLiteral("0") + r.digits(2) + u'-' + r.digits(8);
    if (has("mobile"))
        return QStringLiteral("13") + r.digits(9);
    // The record's id is part of the text, so within one table two records never share a value
    // here.
    if (has("email"))
        return QStringLiteral("c%1.%2@example.cn").arg(index).arg(r.digits(3));
    if (has("important")) // before "_im", which it holds
        return r.pick(kImportance);
    if (has("_im"))
        return QStringLiteral("QQ:") + r.digits(9);
    if (has("website"))
        return QStringLiteral("www.firm%1.com.cn").arg(r.digits(4));
    if (has("province"))
        return r.pick(kProvinces);
    if (has("industry"))
        return r.pick(kIndustries);
    if (has("relation"))
        return r.pick(kRelations);
    if (has("phase"))
        return r.pick(kPhases);
    if (has("type"))
        return r.pick(kTypes);
    if (has("title"))
        return r.pick(kTitles);
    if (has("path"))
        return QStringLiteral("D:\\资料\\%1\\方案%2.docx").arg(r.pick(kCities)).arg(index);
    if (has("subject") || has("doc_name"))
        return r.pick(kCities) + r.pick(kIndustries) + QStringLiteral("项目 #%1").arg(index);
    // Any text column that no test above recognises ends here.
    return r.pick(kWords);
}

// Only the first three characters count, so both a table's prefix and a link's id column name can
// be passed; the text must have at least three. A prefix other than the four tested counts as
// documents.
int countOf(const Sizes& s, const char* idColumn) {
    const QLatin1String prefix(idColumn, 3);
    if (prefix == QLatin1String("opp"))
        return s.opportunities;
    if (prefix == QLatin1String("acc"))
        return s.accounts;
    if (prefix == QLatin1String("con"))
        return s.contacts;
    if (prefix == QLatin1String("tas"))
        return s.tasks;
    return s.documents;
}

int recordsOf(const Sizes& s, const members::RecordTable& t) {
    return countOf(s, t.prefix);
}

} // namespace

int Sizes::total() const {
    // The 11 must agree with the divisor in sizesFor.
    return records() + 11 * linksPerTable;
}

// Whole-number division rounds each share down, so the sum can fall short of `total`. For 1000 the
// records are 50 + 100 + 250 + 250 + 50 = 700 and each link table gets 300 / 11 = 27 rows, which
// makes 997.
Sizes sizesFor(int total) {
    Sizes s;
    s.opportunities = total / 20;
    s.accounts = total / 10;
    s.contacts = total / 4;
    s.tasks = total / 4;
    s.documents = total / 20;
    // Must follow the five record counts, because records() adds them up.
    s.linksPerTable = (total - s.records()) / 11;
    return s;
}

QString memberEmail(int index) {
    return QStringLiteral("member%1@example.com").arg(index);
}

// Depends on the index alone, not on the seed. The step of 7 shares no factor with the 30 given
// names, so with 32 surnames the pairs repeat only after 480 members. Index 33 takes surname 1 and
// given name 231 % 30 = 21.
QString memberName(int index) {
    return kSurnames[index % kSurnames.size()] + kGiven[(index * 7) % kGiven.size()];
}

MemberFileData generateMember(int index, const Sizes& sizes, std::uint32_t seed) {
    // Gives each member a sequence of its own that does not depend on which members were generated
    // before. The unsigned arithmetic may wrap without harm.
    Random r(seed + std::uint32_t(index) * 7919u);
    MemberFileData f;
    f.setIdentity(r.company(), QStringLiteral("销售部 ") + r.pick(kTitles), memberName(index),
                  memberEmail(index));
    f.addSetting(QStringLiteral("mail"), QStringLiteral("signature"), QStringLiteral("此致敬礼"));

    const QString opportunities = QStringLiteral("opportunities");
    // Added before any row is built, because rows take their width from the table's columns at
    // that time.
    f.addColumn(opportunities, QStringLiteral("opp_flag"), JetType::Bool);
    f.addColumn(opportunities, QStringLiteral("opp_level"), JetType::Byte);
    f.addColumn(opportunities, QStringLiteral("opp_weight"), JetType::Single);
    f.addColumn(opportunities, QStringLiteral("opp_rate"), JetType::Double);

    for (const members::RecordTable& t : members::recordTables()) {
        MemberFileData::Table& table = f.table(QLatin1String(t.name));
        const int n = recordsOf(sizes, t);
        table.rows.reserve(std::size_t(n));
        for (int id = 1; id <= n; ++id) {
            std::vector<Variant> row(table.columns.size());
            // Ids run from 1 to n without gaps; the link tables below rely on this when they draw
            // ids.
            row[0] = id;
            for (std::size_t i = 1; i < table.columns.size(); ++i) {
                if (r.chance(0.03))
                    continue; // Null
                const MemberFileData::Column& c = table.columns[i];
                // Column 0 is the id, so file column i matches entry i - 1 of the record table's
                // list. Columns past that list are the ones added above and are filled by their
                // type.
                if (i <= t.columns.size())
                    row[i] = valueFor(r, c.name, t.columns[i - 1].kind, id);
                else if (c.type == JetType::Bool)
                    row[i] = r.chance(0.5);
                else if (c.type == JetType::Byte)
                    row[i] = r.between(0, 255);
                else
                    row[i] = r.between(0, 100000) / 64.0;
            }
            table.rows.push_back(std::move(row));
        }
    }

    for (const members::LinkTable& l : members::linkTables()) {
        MemberFileData::Table& table = f.table(QLatin1String(l.name));
        // At least 1 even when there are no records of that kind, because between needs an upper
        // bound no lower than 1.
        const int first = std::max(1, countOf(sizes, l.fileFirst));
        const int second = std::max(1, countOf(sizes, l.fileSecond));
        table.rows.reserve(std::size_t(sizes.linksPerTable));
        for (int i = 0; i < sizes.linksPerTable; ++i) {
            std::vector<Variant> row(table.columns.size());
            // About one link in a hundred has a Null first id; the second id is always set.
            // Nothing keeps the same pair from being drawn twice.
            if (!r.chance(0.01))
                row[0] = r.between(1, first);
            row[1] = r.between(1, second);
            // Only link tables with a role have a third column to fill; about a tenth of their
            // rows leave it Null.
            if (l.role && !r.chance(0.1))
                row[2] = r.pick(kRoles);
            table.rows.push_back(std::move(row));
        }
    }
    return f;
}

void fillTeamDatabase(const QString& teamPath, int members, const Sizes& sizes) {
    // Holds the snapshots until all merges are done and removes them on return. It is declared
    // before the merges so that it outlives them.
    QTemporaryDir dir;
    const std::shared_ptr<Connection> team = Connection::open(teamPath);
    for (int i = 0; i < members; ++i) {
        const QString snapshot = dir.filePath(QStringLiteral("member%1.sqlite").arg(i));
        // Uses the default seed, so every call with the same sizes merges the same members.
        generateMember(i, sizes).saveSnapshot(snapshot);
        MemberMerge merge(*team, snapshot);
        merge.run(merge.readIdentity(), [](int) {});
    }
}

} // namespace membergen
