/*
 * Loads one document row into plain properties and counts documents by tag. InitDocument sets ID
 * and calls GetById, which uses ID as the key; the base lookup then runs clear and, when a row is
 * found, LoadFromRs.
 */
#include "records/document.h"

namespace records {

document::document()
    : CountingRecord(Kind::Document)
    , CreatDate(zeroDate())
    , DocRecentEditDate(zeroDate()) {}

bool document::GetById(const QString& pE_Email) {
    // ID is passed by value, so clear may zero it before the query is built; without a matching
    // row it stays 0 and must be set again before a retry.
    return lookup(ID, pE_Email);
}

bool document::InitDocument(qint32 id, const QString& pE_Email) {
    if (id == 0) {
        empty();
        return true;
    }
    ID = id;
    return GetById(pE_Email);
}

void document::clear() {
    ID = 0;
    DocName.clear();
    DocPath.clear();
    DocTag.clear();
    // An emptied document is dated today, while a newly constructed one has the zero date.
    CreatDate = today();
    DocDescription.clear();
    DocRecentEditDate = today();
    MyCheck = false;
    MyComments.clear();
}

void document::LoadFromRs(const Recordset& rs) {
    ID = idOf(rs);
    DocName = textOf(rs, "doc_name");
    DocPath = textOf(rs, "doc_path");
    DocDescription = textOf(rs, "doc_description");
    CreatDate = dateOf(rs, "doc_create_date");
    DocTag = textOf(rs, "doc_tag");
    DocRecentEditDate = dateOf(rs, "doc_recentedit_date");
    MyCheck = boolOf(rs, "doc_my_check");
    MyComments = textOf(rs, "doc_my_comments");
}

bool document::CalcByTag(int scope, const QString& email) {
    return runValueCount("CalcByTag", "doc_tag", scope, email);
}

} // namespace records
