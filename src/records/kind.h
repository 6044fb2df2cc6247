#pragma once

#include <QString>
#include <optional>

// What the five record kinds have in common, described once: where a kind's rows live, how its
// columns are named, which related-records form belongs to it and how it links to the others.
namespace records {

// The numbers are the program's object kind codes (also `fie_type` of the list-column settings).
enum class Kind { Opportunity = 1, Account = 2, Contact = 3, Task = 4, Document = 5 };

struct KindInfo {
    Kind kind;
    QString prefix;      // column prefix: "acc" gives acc_id, acc_e_email, acc_team_id
    QString table;       // the record table
    QString listSource;  // what the kind's list pages select from
    QString relatedForm; // name of the kind's related-records form
    QString gridName;    // the grid that lists records of this kind on a related form
    QString objectTag;   // name in the error tags of the time statistics ("Account Object ")

    QString column(const char* suffix) const { return prefix + u'_' + QLatin1String(suffix); }
    QString idColumn() const { return column("id"); }
    QString emailColumn() const { return column("e_email"); }
    QString teamIdColumn() const { return column("team_id"); }
};

const KindInfo& info(Kind kind);

// The kind whose related-records form has this name.
std::optional<Kind> kindOfRelatedForm(const QString& formName);

// The link table between records of two kinds under one member's e-mail. For two contacts the
// table is contacts_contacts with con_id1 and con_id2.
struct Link {
    QString table;
    QString firstColumn;  // id column of `first`
    QString secondColumn; // id column of `second`
};
Link link(Kind first, Kind second);

// The current record of a kind, as its list and detail pages keep it (g_CurAccID and so on).
struct CurrentRecord {
    qint32 id = 0;
    QString email;
};
CurrentRecord currentRecord(Kind kind);

} // namespace records
