#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// The navigation history behind the back and forward buttons: a bounded list of page entries
// and a working copy of the current one (the c_ fields). Callers change the current entry by
// assigning the working copies and calling Update; moves and AddItem reload the copies.
class PageHistory {
public:
    // Working copies of the current entry.
    QString c_Email;
    QString c_SelectScope; // the scope number as decimal text ("0", "1")
    QString c_StrCondition;
    int c_RelatedPage = 0;
    int c_RecordID = 0;
    // The member e-mail of the record c_RecordID, so that the entry names one member's record
    // (ids are member-local); empty until the page that shows the record sets it.
    QString c_RecordEmail;
    int c_PageNo = 0;
    QDateTime c_Date;

    // The stored entries, oldest first, parallel arrays of ListCount elements.
    QList<QString> aEmail;
    QList<int> aSelectScope;
    QList<int> aRelatedPage;
    QList<QDateTime> aDate;
    QList<int> aRecordID;
    QList<QString> aRecordEmail;
    QList<QString> aStrCondition;
    QList<int> aPageNo;

    int MaxCount = 20;
    int ListCount = 0;
    int ListIndex = 0;

    // Starts anew with the home page (today, related-page flag -1, whole team) as the only entry.
    void Init();
    // Appends a newest entry and makes it current; a full history drops its oldest entry.
    void AddItem(int pPageNo, const QString& pStrCondition, int pRecordID, const QDateTime& pDate,
                 int pRelatedPage, int pSelectScope, const QString& pEmail);
    // Step to the older or newer entry; at either end the index stays and the copies reload.
    void MovePrevious();
    void MoveNext();
    // Writes the working copies into the current entry. A scope copy that holds no number
    // raises error 13 and changes nothing.
    void Update();

    // The number held in c_SelectScope (error 13 when it holds none).
    int SelectScopeNumber() const;

private:
    void load(int index);
};

// Today's date without a time of day, the date most pages are shown for.
QDateTime TodayDate();

// The program's one history, started by the main window while it loads.
inline PageHistory g_History;
