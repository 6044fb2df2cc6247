/*
 * Runs each query on a database object of its own and turns a missing recordset into a ComError.
 */
#include "records/dbread.h"

#include "core/database.h"

namespace records {

std::shared_ptr<Recordset> readRows(const QString& sql, const Params& params) {
    zudaravadovuvi db;
    auto rs = db.GetReadRs(sql, params);
    if (!rs) {
        // Without a reason from the database the error is 91, as for an unset object.
        if (db.ErrMsg().isEmpty())
            throw ComError(91, QStringLiteral("对象变量或 With 块变量未设置"));
        throw ComError(ComError::ProviderError, db.ErrMsg());
    }
    return rs;
}

} // namespace records
