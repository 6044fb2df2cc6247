/*
 * Builds the SELECT behind a related-records tab, along with the grid columns that show its rows.
 * A fixed layout per listed kind gives the fields and the form kinds that may show such a tab. The
 * fields become columns in the same order, and the form name is then resolved to a kind and
 * checked against the layout. If it passes, a subquery on the link table picks the ids linked to
 * the current record, and the outer query reads those records for the same member.
 */
#include "records/relatedquery.h"

#include "platform/db/dialect.h"

#include <QStringList>

namespace records {

namespace {

struct Layout {
    // Order matters here: gridColumns captions and sizes columns by position, so index 1 must stay
    // the name field, and for tasks indexes 1 and 2 must stay the date and the time.
    QStringList fields;
    QList<Kind> forms; // the kinds whose related forms have a tab of this kind
};

// The layouts are function-local statics, built on the first call and kept until the program ends,
// so callers may hold the returned reference.
const Layout& layoutOf(Kind listed) {
    static const Layout account{
        {QStringLiteral("acc_id"), QStringLiteral("acc_name"), QStringLiteral("acc_telephone"),
         QStringLiteral("acc_fax"), QStringLiteral("acc_website"), QStringLiteral("acc_type"),
         QStringLiteral("acc_industry"), QStringLiteral("acc_province"),
         QStringLiteral("acc_address"), QStringLiteral("acc_description"),
         QStringLiteral("acc_create_date"), QStringLiteral("acc_recent_contact_date"),
         QStringLiteral("acc_private")},
        {Kind::Opportunity, Kind::Task, Kind::Document}};
    static const Layout document{{QStringLiteral("doc_id"), QStringLiteral("doc_name"),
                                  QStringLiteral("doc_path"), QStringLiteral("doc_description"),
                                  QStringLiteral("doc_tag"), QStringLiteral("doc_create_date"),
                                  QStringLiteral("doc_recentedit_date")},
                                 {Kind::Opportunity, Kind::Task, Kind::Account, Kind::Contact}};
    static const Layout opportunity{
        {QStringLiteral("opp_id"), QStringLiteral("opp_subject"), QStringLiteral("opp_die_date"),
         QStringLiteral("opp_estimate_sale"), QStringLiteral("opp_sale"),
         QStringLiteral("opp_succeed_probability"), QStringLiteral("opp_type"),
         QStringLiteral("opp_phase"), QStringLiteral("opp_important"), QStringLiteral("opp_tag"),
         QStringLiteral("opp_description"), QStringLiteral("opp_create_date"),
         QStringLiteral("opp_recent_contact_date"), QStringLiteral("opp_private")},
        {Kind::Account, Kind::Contact, Kind::Task, Kind::Document}};
    static const Layout task{
        {QStringLiteral("tas_id"), QStringLiteral("tas_date"), QStringLiteral("tas_time"),
         QStringLiteral("tas_subject"), QStringLiteral("tas_remind"), QStringLiteral("tas_closed"),
         QStringLiteral("tas_private"), QStringLiteral("tas_outlay"),
         QStringLiteral("tas_important"), QStringLiteral("tas_tag"),
         QStringLiteral("tas_create_date"), QStringLiteral("tas_recent_contact_date"),
         QStringLiteral("tas_description"), QStringLiteral("tas_type"), QStringLiteral("tas_again"),
         QStringLiteral("tas_cycle"), QStringLiteral("tas_closedate")},
        {Kind::Account, Kind::Opportunity, Kind::Contact, Kind::Document}};
    // Two fields carry the acc_ prefix, so the list source for contacts has to supply account
    // columns as well as its own.
    static const Layout contact{
        {QStringLiteral("con_id"), QStringLiteral("con_lastname"), QStringLiteral("con_nickname"),
         QStringLiteral("acc_name"), QStringLiteral("con_department_title"),
         QStringLiteral("acc_address"), QStringLiteral("con_telephone"),
         QStringLiteral("con_mobile"), QStringLiteral("con_email"), QStringLiteral("con_fax"),
         QStringLiteral("con_description"), QStringLiteral("con_create_date"),
         QStringLiteral("con_recent_contact_date"), QStringLiteral("con_birthday"),
         QStringLiteral("con_private")},
        {Kind::Opportunity, Kind::Account, Kind::Contact, Kind::Task, Kind::Document}};
    switch (listed) {
    case Kind::Account:
        return account;
    case Kind::Document:
        return document;
    case Kind::Opportunity:
        return opportunity;
    case Kind::Task:
        return task;
    case Kind::Contact:
        break;
    }
    return contact;
}

// Each column starts hidden with width 0 and no caption; only the columns adjusted afterwards
// become visible, while the rest still travel with the rows.
QList<GridColumn> gridColumns(Kind listed, const QStringList& fields) {
    QList<GridColumn> columns;
    for (const QString& f : fields)
        columns.append({f, 0, QString()});
    if (listed == Kind::Task) {
        // The schedule grid shows the date and the time of day side by side.
        columns[1].widthTwips = 1200;
        columns[1].caption = QStringLiteral("联系日期");
        columns[2].widthTwips = 1200;
        columns[2].caption = QStringLiteral("联系时间");
        return columns;
    }
    // The name fills the narrow grid, so that its caption and the names show whole.
    columns[1].widthTwips = GridColumn::kFill;
    switch (listed) {
    case Kind::Account:
        columns[1].caption = QStringLiteral("客户/单位名称");
        break;
    case Kind::Document:
        columns[1].caption = QStringLiteral("文档附件名称");
        break;
    case Kind::Opportunity:
        columns[1].caption = QStringLiteral("项目机会");
        break;
    // Only contacts get here, since tasks have already returned.
    default:
        columns[1].caption = QStringLiteral("联系人名称");
        break;
    }
    return columns;
}

// The ids of `listed` records that the link table holds for the current record.
QString linkedIds(Kind listed, Kind current, qint32 id, const QString& emailLiteral) {
    // The listed kind goes first, so firstColumn holds the ids to return and secondColumn the ids
    // to match against the current record.
    const KindLink l = kindLink(listed, current);
    // The e-mail literal is filled in last, so a percent sign followed by a digit inside an
    // address is not taken for a placeholder.
    const QString test = QStringLiteral(" WHERE %1=%2 AND e_email = %3");
    // A pair is stored in one order only, so both columns are searched. For contact 5 with link
    // rows (9, 5) and (5, 8), the first SELECT yields 9 and the second 8; UNION drops an id found
    // both ways.
    if (listed == current) {
        // Contacts link to contacts in either direction.
        return QStringLiteral("SELECT %1 FROM %2").arg(l.firstColumn, l.table) +
               test.arg(l.secondColumn).arg(id).arg(emailLiteral) +
               QStringLiteral(" UNION SELECT %1 FROM %2").arg(l.secondColumn, l.table) +
               test.arg(l.firstColumn).arg(id).arg(emailLiteral);
    }
    return QStringLiteral("SELECT DISTINCT %1 FROM %2").arg(l.firstColumn, l.table) +
           test.arg(l.secondColumn).arg(id).arg(emailLiteral);
}

} // namespace

RelatedQuery relatedQuery(Kind listed, const QString& formName, const CurrentRecord& current) {
    const Layout& layout = layoutOf(listed);
    RelatedQuery q;
    q.listed = listed;
    q.columns = gridColumns(listed, layout.fields);

    const std::optional<Kind> formKind = kindOfRelatedForm(formName);
    // Columns are already set at this point, so a refused form still gets its grid layout but no
    // record source. Accounts asked for on a contact form end here, because the account layout
    // does not list Contact.
    if (!formKind || !layout.forms.contains(*formKind))
        return q;

    const KindInfo& k = kindInfo(listed);
    const QString email = sql::quote(current.email);
    // The member is tested on the link rows and again on the records. With the inner test alone,
    // another member's record that has the same id would also be listed.
    QString source = QStringLiteral("SELECT ") + layout.fields.join(u',') +
                     QStringLiteral(" FROM ") + k.listSource + QStringLiteral(" WHERE ") +
                     k.idColumn() + QStringLiteral(" IN (") +
                     linkedIds(listed, *formKind, current.id, email) + QStringLiteral(") AND ") +
                     k.emailColumn() + QStringLiteral(" = ") + email;
    // Contact is the only layout that admits its own kind, so no other kind reaches this
    // condition.
    if (listed == *formKind) // a contact is never listed as related to itself
        source += QStringLiteral(" AND %1 <> %2").arg(k.idColumn()).arg(current.id);
    q.recordSource = source;
    return q;
}

// An unknown form name passes an empty CurrentRecord, which the other overload never reads because
// it returns before building the query.
RelatedQuery relatedQuery(Kind listed, const QString& formName) {
    const std::optional<Kind> formKind = kindOfRelatedForm(formName);
    return relatedQuery(listed, formName, formKind ? currentRecord(*formKind) : CurrentRecord{});
}

} // namespace records
