#pragma once

#include "support/jet/jetwriter.h"

#include <QString>
#include <QVariant>

#include <string>
#include <vector>

// The member-file password the supplied database configures.
inline const std::string kMemberPassword = "qe7_tardwn4152_a_kx";

// A member report file in miniature: the personal settings, accounts over several pages with
// memos in every storage, contacts and two link tables; no documents table.
std::vector<std::uint8_t> sampleMemberFile();

// The rows of a table of a SQLite file, each value as SQLite holds it: Null, qint64, double,
// QString (text) or QByteArray (blob).
std::vector<std::vector<QVariant>> sqliteRows(const QString& path, const QString& sql);
