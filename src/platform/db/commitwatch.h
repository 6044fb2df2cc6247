#pragma once

#include "platform/db/sqlitehandles.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class Connection;

// Tells whether anything was committed to a database file since an earlier look, for results
// that are worth keeping until the data changes. The watch reads SQLite's data version on a
// connection of its own that never writes: the version moves with every commit of any other
// connection, of this program or another, whatever it wrote and however.
class CommitWatch {
public:
    // A number that stays the same exactly while nothing is committed to the database at `path`
    // and the path names the same file; a new number is never one given before. Throws ComError
    // when the database cannot be opened.
    std::uint64_t stamp(const QString& path);
    // The stamp of what `conn` reads, or none when a result read on it may not be kept under a
    // stamp: a transaction is open on it (its writes are not committed yet), or its file is no
    // longer at its path.
    std::optional<std::uint64_t> stampOf(const Connection& conn);

    // The watch that the program's kept results share: one connection of its own for all.
    static CommitWatch& shared();

private:
    std::shared_ptr<Connection> m_conn;
    StatementPtr m_readVersion; // on m_conn, which it must not outlive
    std::int64_t m_version = 0;
    std::uint64_t m_stamp = 0;
};

// Answers read under one stamp of a CommitWatch (a map or a set of them), all dropped together
// once the stamp moves on: each holds exactly while nothing is committed.
template <class Answers> class KeptUntilCommit {
public:
    // The answers kept under `stamp`, emptied first when it is not the stamp they were read
    // under.
    Answers& under(std::uint64_t stamp) {
        if (stamp != m_stamp) {
            m_answers.clear();
            m_stamp = stamp;
        }
        return m_answers;
    }

private:
    std::uint64_t m_stamp = 0; // no watch gives 0: nothing is kept before the first look
    Answers m_answers;
};
