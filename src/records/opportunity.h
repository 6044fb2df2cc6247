#pragma once

#include "records/countingrecord.h"

namespace records {

// One sales opportunity (a project) of one member, read from `opportunities`.
class Opportunity : public CountingRecord {
public:
    Opportunity();

    qint32 ID = 0; // the member's own id
    QString Subject;
    QString Description;
    QDateTime CreateDate;
    QDateTime DieDate; // expected close
    QDateTime RCDate;  // most recent contact
    Currency ESale;    // estimated amount
    Currency Sale;     // quantity
    QString Important;
    QString Phase;
    int iPrivate = 0;
    int Probability = 0; // success probability in percent
    QString OppType;
    QString Industry;
    QString Province;
    QString Tag;

    // Loads opportunity `id` of the member `email`.
    bool GetById(qint32 id, const QString& email);
    // Loads opportunity `id` (0: empties the object). False when the read failed (it was
    // reported).
    bool InitOpportunity(qint32 id, const QString& email);

    bool CalcByImportant(int scope, const QString& email);
    bool CalcByOppType(int scope, const QString& email);
    bool CalcByOppTag(int scope, const QString& email);
    bool CalcByPhase(int scope, const QString& email);
    bool CalcByProbability(int scope, const QString& email);
    bool CalcByIndustry(int scope, const QString& email);
    bool CalcByProvince(int scope, const QString& email);
    bool CalcByResAdd(int cycle, int scope, const QString& email);
    bool CalcByResFollow(int cycle, int scope, const QString& email);
    bool CalcByResEnd(int cycle, int scope, const QString& email);

protected:
    void clear() override;
    void LoadFromRs(const Recordset& rs) override;
};

} // namespace records
