#pragma once

#include "records/countingrecord.h"

namespace records {

// One account (a company or organisation) of one member, read from `accounts`.
class Account : public CountingRecord {
public:
    Account();

    qint32 ID = 0; // the member's own id
    QString AccName;
    QString Description;
    QDateTime CreateDate;
    QDateTime RCDate; // most recent contact
    QString Important;
    QString AccType;
    QString Industry;
    QString Relation;
    QString Address;
    QString Postcode;
    QString Province;
    QString Telephone;
    QString Fax;
    QString Website;
    int iPrivate = 0;
    QString Tag;
    QString PartInOpp; // the account's part in the current opportunity; only GetByIdEx reads it

    // Loads the account `ID` of the member `pE_Email`.
    bool GetById(const QString& pE_Email);
    // GetById, and PartInOpp from the link with opportunity `OppID`. False at once for ID 0.
    bool GetByIdEx(qint32 OppID, const QString& pE_Email);
    // Loads account `id` (0: empties the object). With bRelOpp on the opportunities' related
    // form the account's part in the current opportunity is read too. False when a read failed
    // (it was reported).
    bool InitAccount(qint32 id, const QString& pE_Email, bool bRelOpp);

    bool CalcByOpportunity(int scope, const QString& email);
    bool CalcByImportant(int scope, const QString& email);
    bool CalcByAccType(int scope, const QString& email);
    bool CalcByRelation(int scope, const QString& email);
    bool CalcByTag(int scope, const QString& email);
    bool CalcByIndustry(int scope, const QString& email);
    bool CalcByProvince(int scope, const QString& email);
    bool CalcByResAdd(int cycle, int scope, const QString& email);
    bool CalcByResFollow(int cycle, int scope, const QString& email);

protected:
    QString errorTag(const QString& method) const override;
    bool collectsErrors() const override { return false; }
    void clear() override;
    void LoadFromRs(const Recordset& rs) override;
};

} // namespace records
