#pragma once

#include <QString>

// What a list form needs of its kind's detail and related forms, which it shows in the lower
// area under the list (and, on the detail page, the detail form in the main area). A kind's
// detail form implements RecordDetailPane and its related form RelatedRecordsPane beside their
// page-form interface; the list finds them in the page-form registry by the FormIds of its
// ListKind. A kind whose forms are not registered (or do not implement these) shows nothing in
// the lower area.
namespace listpages {

class RecordDetailPane {
public:
    virtual ~RecordDetailPane() = default;
    // Loads and shows the record with member id `id` of the member `email`; id 0 shows an empty
    // record. False when the record could not be read (that was reported): the pane then shows
    // the record it showed before.
    virtual bool ShowRecord(qint32 id, const QString& email) = 0;
    // Shows the place of the current row in the list again, after the list was re-ordered.
    virtual void ShowPosition() {}
};

class RelatedRecordsPane {
public:
    virtual ~RelatedRecordsPane() = default;
    // Reloads the selected tab for the kind's current record (the current-record globals).
    virtual void ShowRelated() = 0;
};

} // namespace listpages
