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
// One file is one transaction. The copy is checked whole before the first change (every table
// and column the merge reads is there, with a type the column can hold); then every row and the
// member's `employees` row are written and committed once. Any failure on the way (a Null member
// id, a rejected value, a full disk, the program killed) leaves the team database as it was.
class MemberMerge {
public:
    // Opens the reader's copy read-only and checks it whole; `team` is the team database the
    // rows go to and `memberFile` the member report file the copy was made of, as messages name
    // it. Throws ComError when the copy cannot be opened, lacks a table or column the merge
    // reads, or holds a column of a type that column cannot have (a damaged file).
    MemberMerge(Connection& team, const QString& sourcePath, const QString& memberFile = {});
    ~MemberMerge();
    MemberMerge(const MemberMerge&) = delete;
    MemberMerge& operator=(const MemberMerge&) = delete;

    // The organisation, title, name and e-mail of the file's personal settings; "" for a Null
    // value or a missing key.
    MemberIdentity readIdentity() const;

    // Merges everything in one transaction, calling `progress` with steps
    // 1 to 16 of members::kSteps as the employees row and the tables are done (the last link
    // table shows no step of its own). Throws ComError at the first failure, with nothing of the
    // file stored.
    void run(const MemberIdentity& who, const std::function<void(int step)>& progress);

private:
    struct Source;

    void checkSource() const;
    void mergeEmployee(const MemberIdentity& who);
    void mergeRecords(const members::RecordTable& table, const MemberIdentity& who);
    void mergeLinks(const members::LinkTable& table, const QString& email);

    Connection& m_team;
    std::unique_ptr<Source> m_source;
    QString m_memberFile;
    QString m_today; // the date a Null takes, fixed for the whole run
};
