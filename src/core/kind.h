#pragma once

#include "core/pageform.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class FSettings;

// The five record kinds, described once: where a kind's rows live, how its columns are named,
// which forms and pages belong to it, how it links to the others, and its current record. Every
// layer asks here; a new kind is a new row of the list in kind.cpp.

// The numbers are the program's object kind codes (also `fie_type` of the list-column settings).
enum class Kind { Opportunity = 1, Account = 2, Contact = 3, Task = 4, Document = 5 };
inline constexpr std::array<Kind, 5> kAllKinds{Kind::Opportunity, Kind::Account, Kind::Contact,
                                               Kind::Task, Kind::Document};

// The forms of a kind's pages, named here alone: its top bar, its left pane, its detail form,
// the list of its records (the schedule's day list) and its related-records form.
struct KindForms {
    Kind kind;
    FormId top, left, detail, list, related;
};
inline constexpr std::array<KindForms, kAllKinds.size()> kKindForms{{
    {Kind::Opportunity, FormId::form_opp_top, FormId::form_opp_left, FormId::form_opp_detail,
     FormId::form_opp_all, FormId::form_opp_related},
    {Kind::Account, FormId::form_acc_top, FormId::form_acc_left, FormId::form_acc_detail,
     FormId::form_acc_all, FormId::form_acc_related},
    {Kind::Contact, FormId::form_con_top, FormId::form_con_left, FormId::form_con_detail,
     FormId::form_con_all, FormId::form_con_related},
    {Kind::Task, FormId::form_sch_top, FormId::form_sch_left, FormId::form_sch_detail,
     FormId::form_sch_day, FormId::form_sch_related},
    {Kind::Document, FormId::form_doc_top, FormId::form_doc_left, FormId::form_doc_detail,
     FormId::form_doc_all, FormId::form_doc_related},
}};

// Row i is the kind whose code is i + 1, and no form belongs to two kinds or twice to one.
consteval bool kindFormsFollowKinds() {
    std::array<int, kFormCount> uses{};
    for (std::size_t i = 0; i < kKindForms.size(); ++i) {
        const KindForms& k = kKindForms[i];
        if (k.kind != kAllKinds[i] || int(k.kind) != int(i) + 1)
            return false;
        for (FormId form : {k.top, k.left, k.detail, k.list, k.related}) {
            if (++uses[std::size_t(form)] > 1)
                return false;
        }
    }
    return true;
}
static_assert(kindFormsFollowKinds(), "kKindForms lists each kind once, in kind-code order, "
                                      "with forms of its own");

// The forms of a kind.
constexpr const KindForms& kindForms(Kind kind) {
    return kKindForms[std::size_t(kind) - 1];
}

// The current record of a kind as its list and detail pages keep it; the related-records tabs
// list what is linked to it. core/global.h names the fields as the pages read them (g_CurAccID,
// g_CurAccEmail, g_CurAccName, g_AccRowFollow ...).
struct CurrentRecord {
    CurrentRecord() = default;
    CurrentRecord(qint32 id, QString email, QString name = {}, int rowFollow = 0)
        : id(id)
        , email(std::move(email))
        , name(std::move(name))
        , rowFollow(rowFollow) {}

    qint32 id = 0; // member id, 0 for none
    QString email; // the owner's e-mail
    QString name;  // the record's name, empty for none
    int rowFollow =
        0; // each move of the kind's list shows its new row (1) or not yet (0: just bound)

    void reset() { *this = CurrentRecord(); }
};

struct KindInfo {
    Kind kind;
    QString prefix;            // column prefix: "acc" gives acc_id, acc_e_email, acc_team_id
    QString table;             // the record table
    QString listSource;        // what the kind's list pages select from
    QString gridName;          // the grid that lists records of this kind on a related form
    QString objectTag;         // name in the error tags of the time statistics ("Account Object ")
    QStringList yesNoColumns;  // list columns shown as "√"
    int searchPage;            // the list page of the top bar's keyword search
    QStringList searchColumns; // what the keyword search looks in
    FSettings* fields;         // the kind's list-column settings (g_AccFields ...)
    CurrentRecord* current;    // the kind's current record
    QString objectName;        // the kind's toolbar button and caption row ("account")
    QString* caption;          // its display name from the interface settings (g_AccCaption ...)
    QString designedCaption;   // the display name when the settings give none

    const KindForms& forms() const { return kindForms(kind); }
    // The name of the kind's related-records form ("form_acc_related").
    QString relatedFormName() const { return FormName(forms().related); }
    QString column(const char* suffix) const { return prefix + u'_' + QLatin1String(suffix); }
    QString idColumn() const { return column("id"); }
    QString emailColumn() const { return column("e_email"); }
    QString teamIdColumn() const { return column("team_id"); }
};

const KindInfo& kindInfo(Kind kind);
// The same for a value that may lie outside the five kinds (a code read from data or settings):
// null then.
const KindInfo* knownKind(Kind kind);
// The kind of an object kind code; none for a code outside 1 to 5.
std::optional<Kind> kindOfCode(int code);
// The kind whose related-records form has this name.
std::optional<Kind> kindOfRelatedForm(const QString& formName);

// The link table between records of two kinds under one member's e-mail. For two contacts the
// table is contacts_contacts with con_id1 and con_id2.
struct KindLink {
    QString table;
    QString firstColumn;  // id column of `first`
    QString secondColumn; // id column of `second`
};
KindLink kindLink(Kind first, Kind second);

// The kind's current record (kindInfo(kind).current).
CurrentRecord& currentRecord(Kind kind);
// Empties the current record of every kind (for tests).
void resetCurrentRecords();
