#pragma once

#include "records/countingrecord.h"

namespace records {

// One document reference (a file name and path with a memo) of one member, from `documents`.
class document : public CountingRecord {
public:
    document();

    qint32 ID = 0; // the member's own id
    QString DocName;
    QString DocPath;
    QString DocTag; // one value
    QString DocDescription;
    QDateTime CreatDate;
    QDateTime DocRecentEditDate;

    // Loads the document `ID` of the member `pE_Email`.
    bool GetById(const QString& pE_Email);
    // Loads document `id` (0: empties the object). False when the read failed (it was reported).
    bool InitDocument(qint32 id, const QString& pE_Email);

    // Counts documents per tag (a document carries one tag, so this groups by its value).
    bool CalcByTag(int scope, const QString& email);

protected:
    void clear() override;
    void LoadFromRs(const Recordset& rs) override;
};

} // namespace records
