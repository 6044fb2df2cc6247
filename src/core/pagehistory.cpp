/*
 * Keeps the history as parallel lists with one index, and load copies the entry at that index into
 * the c_ fields. AddItem, MovePrevious and MoveNext overwrite those copies, so a change made to
 * them is lost unless Update has stored it first. The scope is a number in its list but text in
 * its copy, so it is converted each way.
 */
#include "core/pagehistory.h"

#include "core/pagenumbers.h"
#include "platform/db/comerror.h"
#include "platform/ui/seams.h"

namespace {
// Blanks around the digits are accepted, so " 1 " gives 1, while empty text or "1.5" throws.
int scopeFromText(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw ComError::typeMismatch();
    return n;
}
} // namespace

QDateTime TodayDate() {
    return QDateTime(ui::clock().today(), QTime(0, 0), Qt::UTC);
}

void PageHistory::Init() {
    aPageNo = {page::Home};
    aStrCondition = {QString()};
    aRecordID = {0};
    aRecordEmail = {QString()};
    aDate = {TodayDate()};
    aRelatedPage = {-1};
    aSelectScope = {0};
    aEmail = {QString()};
    ListIndex = 0;
    ListCount = 1;
    MaxCount = 20;
    load(0);
}

void PageHistory::AddItem(int pPageNo, const QString& pStrCondition, int pRecordID,
                          const QDateTime& pDate, int pRelatedPage, int pSelectScope,
                          const QString& pEmail) {
    // Init leaves one entry, so with MaxCount 20 the 20th AddItem after it is the first to drop
    // one. The isEmpty test keeps removeFirst off empty lists when MaxCount is zero or less.
    if (aPageNo.size() >= MaxCount && !aPageNo.isEmpty()) {
        // Full: the oldest entry goes and every other moves down by one.
        aPageNo.removeFirst();
        aStrCondition.removeFirst();
        aRecordID.removeFirst();
        aRecordEmail.removeFirst();
        aDate.removeFirst();
        aRelatedPage.removeFirst();
        aSelectScope.removeFirst();
        aEmail.removeFirst();
    }
    aPageNo.append(pPageNo);
    aStrCondition.append(pStrCondition);
    aRecordID.append(pRecordID);
    // Keeps this list as long as the others; the load below then empties c_RecordEmail too.
    aRecordEmail.append(QString());
    aDate.append(pDate);
    aRelatedPage.append(pRelatedPage);
    aSelectScope.append(pSelectScope);
    aEmail.append(pEmail);
    ListCount = int(aPageNo.size());
    ListIndex = ListCount - 1;
    load(ListIndex);
}

void PageHistory::MovePrevious() {
    ListIndex = ListIndex > 0 ? ListIndex - 1 : 0;
    load(ListIndex);
}

void PageHistory::MoveNext() {
    // Before Init ListCount is 0, so the index becomes -1, which load and Update both reject.
    ListIndex = ListIndex < ListCount - 1 ? ListIndex + 1 : ListCount - 1;
    load(ListIndex);
}

void PageHistory::Update() {
    if (ListIndex < 0 || ListIndex >= aPageNo.size())
        return; // nothing stored yet
    // Converted ahead of the first write, since a throw between the writes would leave the entry
    // half changed.
    const int scope = scopeFromText(c_SelectScope);
    aPageNo[ListIndex] = c_PageNo;
    aStrCondition[ListIndex] = c_StrCondition;
    aRecordID[ListIndex] = c_RecordID;
    aRecordEmail[ListIndex] = c_RecordEmail;
    aDate[ListIndex] = c_Date;
    aRelatedPage[ListIndex] = c_RelatedPage;
    aSelectScope[ListIndex] = scope;
    aEmail[ListIndex] = c_Email;
}

int PageHistory::SelectScopeNumber() const {
    return scopeFromText(c_SelectScope);
}

void PageHistory::load(int index) {
    if (index < 0 || index >= aPageNo.size())
        return; // before Init there is no entry to load
    c_PageNo = aPageNo.at(index);
    c_StrCondition = aStrCondition.at(index);
    c_RecordID = aRecordID.at(index);
    c_RecordEmail = aRecordEmail.at(index);
    c_Date = aDate.at(index);
    c_RelatedPage = aRelatedPage.at(index);
    c_SelectScope = QString::number(aSelectScope.at(index));
    c_Email = aEmail.at(index);
}
