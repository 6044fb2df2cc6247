#pragma once

#include <QString>

class Connection;

// The one column of `table`'s primary key in the database of `conn`, or empty when its key has
// none or several. A list asks at every refresh: the answers of the team database are kept while
// nothing is committed to it (a change of the schema is a commit).
QString primaryKeyOf(Connection& conn, const QString& table);
