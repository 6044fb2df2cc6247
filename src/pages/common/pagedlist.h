#pragma once

#include <QString>

// What a detail form needs of its kind's list form, found in the page-form registry
// (pageForms().form(FormId)); the list in turn shows the record through the detail and related
// forms' panes (lowerarea.h). So the forms of a kind are built and tested apart.

// What a detail form needs of its kind's list form: the list under the page's condition that the
// detail page pages through. The moves arm the list's row-follow flag and move its current row;
// the list then shows the new row in the detail and related forms (ShowDetailAndRelated).
class PagedList {
public:
    virtual ~PagedList() = default;

    // Binds the list to `condition` (empty, or beginning with " WHERE") without clearing marks
    // or laying out the grid; the row-follow flag goes to 0 and the list stands on its first row.
    virtual void ListRefresh(const QString& condition) = 0;
    // Makes the row of member id `id` and member e-mail `email` current, searching from the
    // current row on; an empty e-mail matches any member. Id 0 or less: 0, no move. No such row:
    // the first row becomes current and its id is returned.
    virtual qint32 ListFind(qint32 id, const QString& email) = 0;
    // The current row's position, 1 for the first; 0 for an empty list.
    virtual int GetIndex() = 0;
    virtual int GetListCount() = 0;
    virtual void MoveFirst() = 0;
    virtual void MovePrevious() = 0;
    virtual void MoveNext() = 0;
    virtual void MoveEnd() = 0;
    // Takes the current row as the kind's current record and shows it in the detail form (main
    // area) and the related form (lower area); an empty list shows an empty detail.
    virtual void ShowDetailAndRelated() = 0;
};
