#pragma once

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QString>
#include <memory>

namespace records {

// Runs a read-only query through the database class on a connection of its own and returns the
// snapshot of its rows; throws ComError with the database's reason when the query cannot run.
std::shared_ptr<Recordset> readRows(const QString& sql, const Params& params = {});

} // namespace records
