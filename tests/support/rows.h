#pragma once

#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <utility>

// Inserts one row into `table` from column/value pairs, every value bound.
void insertRow(Connection& conn, const QString& table,
               const QList<std::pair<const char*, Variant>>& values);
