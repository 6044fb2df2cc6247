/*
 * Works out, without touching a widget, the count statement and caption of a tab, the condition
 * for its list page, the next sort and the reaction to a grid event. Nothing here keeps state: the
 * caller runs the statement, stores the sort and passes each grid's flag back in.
 */
#include "pages/common/relatedtabs.h"

#include "platform/db/comerror.h"
#include "records/relatedquery.h"

#include <QStringList>

namespace related {

Statement CountQuery(Kind listed, Kind owner, const CurrentRecord& current) {
    const KindLink l = kindLink(listed, owner);
    // The current record can stand on either side: for id 7, rows (7,9) and (9,7) both match and
    // count as 2.
    if (listed == owner) {
        return {QStringLiteral("SELECT * FROM %1 WHERE (%2 = ? AND e_email = ?) "
                               "OR (%3 = ? AND e_email = ?)")
                    .arg(l.table, l.secondColumn, l.firstColumn),
                {current.id, current.email, current.id, current.email}};
    }
    return {QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %3 = ? AND e_email = ?")
                .arg(l.firstColumn, l.table, l.secondColumn),
            {current.id, current.email}};
}

QString JumpCondition(Kind listed, const QString& formName, const CurrentRecord& current) {
    const records::RelatedQuery q = records::relatedQuery(listed, formName, current);
    // The grid's record source is "SELECT <columns> FROM <source> <condition>": the condition
    // taken from it lists the same rows on the listed kind's page.
    QStringList fields;
    for (const records::GridColumn& c : q.columns)
        fields << c.field;
    // Must equal the record source's start exactly, case and spacing included; what follows,
    // leading space included, is the condition.
    const QString head = QStringLiteral("SELECT ") + fields.join(u',') + QStringLiteral(" FROM ") +
                         kindInfo(listed).listSource;
    if (!q.recordSource || !q.recordSource->startsWith(head))
        throw ComError(5, QStringLiteral("无效的过程调用或参数"), formName);
    return q.recordSource->mid(head.size());
}

QString CountedCaption(const QString& relationCaption, int count) {
    return relationCaption + u'(' + QString::number(count) + u')';
}

QString NextSort(const QString& currentSort, const QString& field) {
    // An empty sort gives "a ASC", then "a DESC"; from "a ASC", a click on b gives "b DESC".
    const bool ascending = !currentSort.trimmed().isEmpty() &&
                           currentSort.contains(QLatin1String(" ASC"), Qt::CaseSensitive);
    return field + (ascending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
}

GridStep StepFor(GridInput input, int flag, bool hasRow) {
    GridStep step;
    switch (input) {
    case GridInput::KeyDown:
        step.discardKey = !hasRow;
        step.show = flag != 1 && hasRow;
        // Armed even without a row, so later row changes show; once the flag is 1, showing is left
        // to RowColChange.
        step.arm = true;
        break;
    case GridInput::MouseDown:
        step.show = flag != 1 && hasRow;
        step.arm = flag != 1;
        break;
    case GridInput::RowColChange:
        step.show = flag == 1 && hasRow;
        break;
    }
    return step;
}

} // namespace related
