#pragma once

#include "core/kind.h"
#include "platform/db/comerror.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/variant.h"
#include "records/relatedform.h"

#include <QDateTime>
#include <QString>
#include <memory>

namespace records {

using Currency = Variant::Currency;

// The shape that the five record classes share: one row of one member, found by the member's id
// and e-mail, read into plain properties; the leader's star and comments; the collected error
// texts; the related form it shows into.
//
// A lookup that finds no row leaves the object empty (as after an initialiser with id 0) and
// says so through Found(); a load never keeps values of the record shown before.
class RecordBase {
public:
    Kind kind() const { return m_kind; }

    // The leader's own columns, present in every kind.
    bool MyCheck = false;
    QString MyComments;

    // Error texts collected by the methods that collect them, joined by " ; ".
    QString ErrMsg;

    // The related form that the show operations work on; set by that form.
    RelatedForm* oForm = nullptr;

    // Whether the last lookup by member key found its row.
    bool Found() const { return m_found; }

    // The statement a lookup reads a record of `kind` with: member id `id` in the text, the
    // member's e-mail bound to its one marker.
    static QString LookupSql(Kind kind, qint32 id);

protected:
    explicit RecordBase(Kind kind)
        : m_kind(kind) {}
    virtual ~RecordBase() = default;
    RecordBase(const RecordBase&) = default;
    RecordBase& operator=(const RecordBase&) = default;

    void AddErrMsg(const QString& text);

    // Empties the object, then reads the row of member id `id` and e-mail `email` from the kind's
    // source (LoadFromRs). True when no error was reported, also when no row matched (Found()
    // then says so). A load that stops at a Null keeps the columns read before it.
    bool lookup(qint32 id, const QString& email);
    // The empty record: what an initialiser with id 0 gives and a lookup without a row leaves.
    void empty() {
        m_found = false;
        clear();
    }
    virtual void clear() = 0;
    // Copies the recordset's current row into the properties.
    virtual void LoadFromRs(const Recordset& rs) = 0;

    // The error handler of a method: collects "<method>出错，原因可能是<description>" in ErrMsg
    // when the class collects, then shows the error report (for collecting classes only when
    // the description says something).
    void report(const ComError& error, const QString& method);
    virtual QString errorTag(const QString& method) const;
    virtual bool collectsErrors() const { return true; }

    RelatedForm& form() const;

    // Column readers for LoadFromRs. A Null in a column that the record only shows is no error:
    // it reads as the empty default (empty text, 0, False, the unset date, whose box then stays
    // empty). Only the kind's id, which finds and links the record, raises error 94 on Null
    // (idOf).
    qint32 idOf(const Recordset& rs) const;
    static QString textOf(const Recordset& rs, const char* column);
    static QDateTime dateOf(const Recordset& rs, const char* column);
    static int intOf(const Recordset& rs, const char* column);
    static bool boolOf(const Recordset& rs, const char* column);
    static Currency currencyOf(const Recordset& rs, const char* column);

    // "Current date" (today at midnight), "current date and time" and the never-set date.
    static QDateTime today();
    static QDateTime now();
    static QDateTime zeroDate();

    bool m_found = false;

private:
    Kind m_kind;
};

} // namespace records
