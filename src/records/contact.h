#pragma once

#include "records/account.h"
#include "records/countingrecord.h"

namespace records {

// One contact (a person) of one member, read from the saved query que_contacts_accounts: the
// contact's columns with those of its account, of which the embedded Account holds the id, name,
// web site, address and postcode.
class Contact : public CountingRecord {
public:
    Contact();

    qint32 ID = 0; // the member's own id; set by the caller or InitContact, never by a load
    QString FirstName;
    QString LastName; // the name shown as the contact's name
    QString NickName;
    QString Title;
    QString Description;
    QString DepartmentTitle;
    QString Telephone, Telephone2, Telephone3;
    QString Mobile, Mobile2, Mobile3;
    QString Fax, Fax2, Fax3;
    QString EMail, EMail2, EMail3;
    QString FamilyAddress;
    QString FamilyPostcode;
    QString IM, IM2, IM3;
    QString Website;
    QString Province;
    QString Important;
    QString Relation;
    QDateTime CreateDate;
    QDateTime RCDate;
    QDateTime Birthday;
    int iPrivate = 0;
    QString Tag;
    // The contact's role in an opportunity or relation to another contact (GetByIdEx).
    QString PartInOpp;

    records::Account& Account() { return m_account; }
    const records::Account& Account() const { return m_account; }
    void setAccount(const records::Account& account) { m_account = account; }

    // Loads the contact `ID` of the member `email`.
    bool GetById(const QString& email);
    // GetById, then PartInOpp from the link with opportunity `otherId` (linkKind 1) or with
    // contact `otherId` in either direction (linkKind 3). False at once for ID 0.
    bool GetByIdEx(qint32 otherId, int linkKind, const QString& email);
    // Loads contact `id`; with bRelOpp on the opportunities' or contacts' related form, with its
    // role in the current opportunity or its relation to the current contact. Id 0 empties the
    // object; on the accounts' related form the current account then stands in as its account.
    // False when a read failed (it was reported).
    bool InitContact(qint32 id, const QString& email, bool bRelOpp);

    bool CalcByOpportunity(int scope, const QString& email);
    bool CalcByImportant(int scope, const QString& email);
    bool CalcByAccType(int scope, const QString& email);
    bool CalcByRelation(int scope, const QString& email);
    bool CalcByIndustry(int scope, const QString& email);
    bool CalcByProvince(int scope, const QString& email);
    bool CalcByTag(int scope, const QString& email);
    bool CalcByResAdd(int cycle, int scope, const QString& email);
    bool CalcByResFollow(int cycle, int scope, const QString& email);

protected:
    QString errorTag(const QString& method) const override;
    void clear() override;
    void LoadFromRs(const Recordset& rs) override;

private:
    records::Account m_account;
};

} // namespace records
