/*
 * Finds one member's record by id and e-mail, reads its columns with defaults for Null and reports
 * errors. lookup empties the object, runs LookupSql through readRows and hands the row to the
 * subclass's LoadFromRs; a ComError on the way goes to report. The helpers today, now and zeroDate
 * all mark their values as UTC, so these compare with each other without zone shifts.
 */
#include "records/recordbase.h"

#include "core/errorreport.h"
#include "core/guarded.h"
#include "platform/ui/seams.h"
#include "records/dbread.h"

namespace records {

void RecordBase::AddErrMsg(const QString& text) {
    if (ErrMsg.isEmpty())
        ErrMsg = text;
    else
        ErrMsg += QStringLiteral(" ; ") + text;
}

QString RecordBase::LookupSql(Kind kind, qint32 id) {
    const KindInfo& k = kindInfo(kind);
    // For contact 7 this gives SELECT * FROM que_contacts_accounts WHERE con_id=7 AND con_e_email
    // = ?
    return QStringLiteral("SELECT * FROM %1 WHERE %2=%3 AND %4 = ?")
        .arg(k.listSource, k.idColumn())
        .arg(id)
        .arg(k.emailColumn());
}

bool RecordBase::lookup(qint32 id, const QString& email) {
    // Comes before the query, so a failed read leaves an empty record and not the previous one.
    empty();
    const auto reported = [&](const ComError& e) { report(e, QStringLiteral("GetById")); };
    return GuardedWith(reported, [&] {
        const auto rs = readRows(LookupSql(m_kind, id), {email});
        if (rs->eof())
            return;
        // Set before the load, so Found() tells that a row matched even if LoadFromRs then throws.
        m_found = true;
        LoadFromRs(*rs);
    });
}

QString RecordBase::errorTag(const QString& method) const {
    return QStringLiteral("err_") + method;
}

void RecordBase::report(const ComError& error, const QString& method) {
    if (collectsErrors()) {
        AddErrMsg(method + QStringLiteral("出错，原因可能是") + error.description());
        // The text without a reason is still collected in ErrMsg, but no error is shown.
        if (error.description().isEmpty())
            return;
    }
    ShowError(error, errorTag(method));
}

RelatedForm& RecordBase::form() const {
    if (!oForm)
        throw ComError(91, QStringLiteral("对象变量或 With 块变量未设置"));
    return *oForm;
}

qint32 RecordBase::idOf(const Recordset& rs) const {
    return rs.field(kindInfo(m_kind).idColumn()).toInt();
}

QString RecordBase::textOf(const Recordset& rs, const char* column) {
    return rs.field(QLatin1String(column)).str();
}

QDateTime RecordBase::dateOf(const Recordset& rs, const char* column) {
    const Variant& v = rs.field(QLatin1String(column));
    return v.isNull() ? QDateTime() : v.toDate();
}

int RecordBase::intOf(const Recordset& rs, const char* column) {
    const Variant& v = rs.field(QLatin1String(column));
    return v.isNull() ? 0 : v.toInt();
}

bool RecordBase::boolOf(const Recordset& rs, const char* column) {
    const Variant& v = rs.field(QLatin1String(column));
    return v.isNull() ? false : v.toBool();
}

Currency RecordBase::currencyOf(const Recordset& rs, const char* column) {
    const Variant& v = rs.field(QLatin1String(column));
    return v.isNull() ? Currency{} : Currency{v.toCurrencyUnits()};
}

QDateTime RecordBase::today() {
    return QDateTime(ui::clock().today(), QTime(0, 0), Qt::UTC);
}

QDateTime RecordBase::now() {
    const QDateTime n = ui::clock().now();
    // Date and time are copied, not converted: 14:30 on the clock stays 14:30 and is only marked
    // UTC.
    return QDateTime(n.date(), n.time(), Qt::UTC);
}

QDateTime RecordBase::zeroDate() {
    return QDateTime(vdate::zeroDate(), QTime(0, 0), Qt::UTC);
}

} // namespace records
