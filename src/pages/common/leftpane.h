#pragma once

#include "core/pageform.h"
#include "core/pagehooks.h"
#include "pages/common/listconditions.h"
#include "pages/common/listkind.h"

#include <QList>

class LinkLabel;
class QLabel;
class QTreeWidget;
class Recordset;

namespace listpages {

class ListForm;

// The left pane of a kind's pages: the kind's title, the classification links that open the
// kind's list pages (and the home page), and the member list with each member's number of the
// records of the page or of the selected statistics row. The member list is shown only while the
// query scope is the whole team; a click on a member narrows the list to that member's records.
class LeftPaneForm : public PageWidget<PageForm>, public InterfaceForm {
public:
    LeftPaneForm(QWidget* parent, const ListKind& kind);

    const ListKind& kind() const { return m_kind; }

    // Captions from the kind's display names and list-column settings.
    void InitInterface() override;
    // Fills the member list for the page: the rows of `shown` when it is given (on a statistics
    // page the list narrowed to the clicked row, on the page of all records a list of every
    // record), else every record of the kind, counted in the database. Hidden unless the scope
    // is the whole team, and on a page that has no member counts. Throws ComError when the
    // database cannot be read.
    void Set_NameList(int pPageNo, const Recordset* shown = nullptr);
    void HideMemberList();
    bool MemberListShown() const;
    const QList<MemberCount>& members() const { return m_members; }

    // User actions, also callable from tests: the link at `position` in screen order, the member
    // at row `row`.
    void LinkClicked(int position);
    void MemberClicked(int row);

    // Controls.
    QLabel* lbl_title = nullptr;
    QList<LinkLabel*> lbl_com; // in screen order, as the kind's pane links
    QLabel* lbl_fname1 = nullptr;
    QLabel* lbl_fname2 = nullptr;
    QTreeWidget* lv_name = nullptr;

protected:
    void FirstShow() override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    ListForm* listForm() const;
    // The member counts Set_NameList shows for `page` (null on the page of all records).
    QList<MemberCount> memberCounts(const StatPage* page, const Recordset* shown) const;

    const ListKind& m_kind;
    QList<MemberCount> m_members;
};

} // namespace listpages
