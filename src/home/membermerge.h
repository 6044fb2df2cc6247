#pragma once

#include "home/membertables.h"
#include "platform/db/connection.h"
#include "platform/memberfile/memberfilereader.h"

#include <QString>
#include <functional>
#include <memory>

// Who a member report file belongs to, from its personal settings. Nothing is trimmed: the
// e-mail is stored and compared as the file holds it.
struct MemberIdentity {
    QString account; // organisation
    QString title;   // department and position
    QString name;
    QString email;

    // False when the e-mail is empty once its blanks are removed: such a file identifies no one.
    bool hasEmail() const;
};

// The error the import reports for a member file that cannot be read.
ComError memberFileError(const MemberFileError& error);

// Merges one member's data, read from the member-file reader's SQLite copy of a member report
// file, into the team database: the member's `employees` row, then the five record tables by
// member e-mail and member id, then the eleven link tables by e-mail and both ids. It adds and
// updates rows and never deletes one; team ids, marks, stars and comments stay as they are.
//
// Each table is merged in one transaction. When a row fails (a Null member id, a missing table
// or column, a rejected value), that row is not written, the rows of the table before it are
// committed and the error is thrown: everything saved before the error stays, as if each row
// had been saved on its own, without paying a commit per row. Merging the same file again
// completes an interrupted merge, since rows found again are updated, never added twice.
class MemberMerge {
public:
    // Opens the reader's copy read-only; `team` is the team database the rows go to. Throws
    // ComError when the copy cannot be opened.
    MemberMerge(Connection& team, const QString& sourcePath);
    ~MemberMerge();
    MemberMerge(const MemberMerge&) = delete;
    MemberMerge& operator=(const MemberMerge&) = delete;

    // The organisation, title, name and e-mail of the file's personal settings; "" for a Null
    // value or a missing key. Throws ComError when the settings table or a column is missing.
    MemberIdentity readIdentity() const;

    // Merges everything, calling `progress` with steps 1 to 16 of members::kSteps as the
    // employees row and the tables are done (the last link table shows no step of its own).
    // Throws ComError at the first failure; what was saved before it stays.
    void run(const MemberIdentity& who, const std::function<void(int step)>& progress);

    void mergeEmployee(const MemberIdentity& who);
    void mergeRecords(const members::RecordTable& table, const MemberIdentity& who);
    void mergeLinks(const members::LinkTable& table, const QString& email);

private:
    struct Source;

    Connection& m_team;
    std::unique_ptr<Source> m_source;
    QString m_today; // the date a Null takes, fixed for the whole run
};
