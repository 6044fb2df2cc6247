#pragma once

#include "pages/common/listkind.h"
#include "platform/db/connection.h"

#include <QHash>

// The opportunities' export with costs: each marked opportunity with the total cost of the
// schedule items its member linked to it.

// The total `tas_outlay` of every marked opportunity (opp_check set) that has a costed item, in
// ten-thousandths, by team id. An opportunity's items are those its own member linked to it and
// that are that member's own (ids are member-local). Amounts are added as whole ten-thousandths,
// so a total is exact. One statement for all marked opportunities. Throws ComError.
QHash<qint64, qint64> MarkedOpportunityCosts(Connection& conn);
// Its statement: team id and total per marked opportunity.
QString MarkedOpportunityCostsSql();

// The export as the operation combo offers it: item, notice, header and the cost of a record.
listpages::SumsExport OpportunityCostExport();
