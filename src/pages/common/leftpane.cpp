/*
 * Builds the side pane of a list page: a title, links that open pages, and a list of members with
 * their record counts. Set_NameList decides whether the member list applies to a page and fills it
 * from the rows on screen where it can, otherwise from separate counts. A click on a member turns
 * that row into a condition for the list form, and a click on a link opens its page through
 * G_VIEW. Row i of lv_name must stay m_members[i], because clicks are resolved by row number.
 */
#include "pages/common/leftpane.h"

#include "core/dialogparts.h"
#include "core/pagenumbers.h"

#include "core/dispatcher.h"
#include "core/global.h"
#include "core/guarded.h"
#include "core/pagehistory.h"
#include "core/pageregistry.h"
#include "pages/common/linklabel.h"
#include "pages/common/listform.h"
#include "platform/db/recordset.h"
#include "platform/ui/seams.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollBar>
#include <QTreeWidget>

using ui::twips;

namespace listpages {

LeftPaneForm::LeftPaneForm(QWidget* parent, const ListKind& kind)
    : PageWidget<PageForm>(parent, kind.forms().left, 2565, 9480)
    , m_kind(kind) {
    setPageLook(this, kind.paneColor);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kind.paneColor);
    pal.setColor(QPalette::Base, kind.paneColor);
    setPalette(pal);
    // Without tracking, Qt sends move events only while a button is held, and mouseMoveEvent could
    // not take the highlight off a link the mouse has left.
    setMouseTracking(true);

    lbl_title = new QLabel(this);
    lbl_title->setObjectName(kind.paneTitleName.isEmpty() ? kind.names.caption
                                                          : kind.paneTitleName);
    placeTwips(lbl_title, 240, 120, 2175, kind.pane.titleHeight);
    QFont title = pageFont();
    title.setPointSizeF(21.75);
    title.setBold(true);
    lbl_title->setFont(title);
    QPalette titlePal = lbl_title->palette();
    titlePal.setColor(QPalette::WindowText, LinkLabel::desktopColor());
    lbl_title->setPalette(titlePal);
    lbl_title->hide();

    const LinkLabel::Colors normal = LinkLabel::paneNormal(this, kind.paneColor);
    const LinkLabel::Colors hover = LinkLabel::paneHover();
    // `pos` serves as the index into both paneLinks and lbl_com, so labels are appended in the
    // order of the links. link.index only goes into the object name.
    for (int pos = 0; pos < kind.paneLinks.size(); ++pos) {
        const PaneLink& link = kind.paneLinks[pos];
        auto* label = new LinkLabel(QStringLiteral("lbl_com_%1").arg(link.index), link.caption(),
                                    this, normal, hover, false);
        placeTwips(label, kind.pane.linkLeft, link.top, 2085, 255);
        label->hide();
        connect(label, &LinkLabel::clicked, this, [this, pos] { LinkClicked(pos); });
        // Entering one link resets the others, which covers a move straight from link to link
        // without touching the pane between them. The loop reads lbl_com when the signal comes, so
        // it also reaches labels created after this one.
        connect(label, &LinkLabel::hovered, this, [this, label] {
            for (LinkLabel* other : lbl_com) {
                if (other != label)
                    other->setNormal();
            }
        });
        lbl_com << label;
    }

    lbl_fname1 = new QLabel(QStringLiteral("员工姓名"), this);
    lbl_fname1->setObjectName(QStringLiteral("lbl_fname1"));
    placeTwips(lbl_fname1, kind.pane.nameHeadingLeft, kind.pane.headingTop, 1200, 255);
    lbl_fname1->hide();
    lbl_fname2 = new QLabel(QStringLiteral("记录数量"), this);
    lbl_fname2->setObjectName(QStringLiteral("lbl_fname2"));
    placeTwips(lbl_fname2, kind.pane.countHeadingLeft, kind.pane.headingTop, 1200, 255);
    lbl_fname2->hide();

    lv_name = new QTreeWidget(this);
    lv_name->setObjectName(QStringLiteral("lv_name"));
    placeTwips(lv_name, 0, 5070, 2655, 4410);
    lv_name->setColumnCount(3);
    lv_name->setHeaderHidden(true);
    lv_name->setRootIsDecorated(false);
    lv_name->setUniformRowHeights(true);
    // The pane's colour behind the rows, and the row height of the main window's list views.
    lv_name->setStyleSheet(QStringLiteral("QTreeWidget { background: %1; border: none; } "
                                          "QTreeWidget::item { height: 20px; }")
                               .arg(kind.paneColor.name()));
    lv_name->setColumnHidden(0, true); // the member's e-mail, the row's key
    lv_name->setColumnWidth(1, twips(1350));
    lv_name->setColumnWidth(2, twips(750));
    lv_name->hide();
    connect(lv_name, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { MemberClicked(lv_name->indexOfTopLevelItem(item)); });
}

// The member list and its two headings are left hidden here; Set_NameList shows them when the page
// calls for them.
void LeftPaneForm::FirstShow() {
    lbl_title->show();
    for (LinkLabel* link : lbl_com)
        link->show();
    InitInterface();
}

// Captions are asked for anew at each call, so it can be repeated after a name has changed. A kind
// without a display name gets an empty title.
void LeftPaneForm::InitInterface() {
    lbl_title->setText(m_kind.displayName ? *m_kind.displayName : QString());
    for (int pos = 0; pos < lbl_com.size(); ++pos)
        lbl_com[pos]->setText(m_kind.paneLinks[pos].caption());
}

void LeftPaneForm::mouseMoveEvent(QMouseEvent* event) {
    for (LinkLabel* link : lbl_com)
        link->setNormal();
    PageWidget<PageForm>::mouseMoveEvent(event);
}

void LeftPaneForm::HideMemberList() {
    lv_name->hide();
    lbl_fname1->hide();
    lbl_fname2->hide();
}

// isHidden reflects the list's own show or hide, so this stays true while the pane around it is
// off screen; isVisible would then say false.
bool LeftPaneForm::MemberListShown() const {
    return !lv_name->isHidden();
}

// Tries three sources in turn: the e-mail column of the open list, the first column of a
// statistics page's rows, and finally the kind's table.
QList<MemberCount> LeftPaneForm::memberCounts(const StatPage* page, const Recordset* shown) const {
    // Stays -1 when there is no open list or its query has no e-mail column, which leads on to the
    // other two sources.
    const int memberColumn =
        shown && shown->isOpen() ? shown->fieldIndex(m_kind.info().emailColumn()) : -1;
    if (memberColumn >= 0) {
        // The members of the rows on screen, read with the list itself.
        return MemberCountsOfRows(m_kind,
                                  shown->recordCount() > 0 ? shown->textCounts(memberColumn)
                                                           : std::vector<TextCount>(),
                                  page && page->everyMember);
    }
    // An empty or closed list still passes a vector, only without values, rather than a null
    // pointer.
    if (page) {
        std::vector<Variant> listed;
        if (shown && shown->isOpen() && shown->recordCount() > 0)
            listed = shown->columnValues(0);
        return MemberCounts(m_kind, &listed, page->everyMember);
    }
    return TableMemberCounts(m_kind);
}

// Members are listed only in scope 0, and only on the kind's page of all records or a statistics
// page. In other cases rows and m_members are emptied together.
void LeftPaneForm::Set_NameList(int pPageNo, const Recordset* shown) {
    const StatPage* page = m_kind.statPage(pPageNo);
    if (g_SelectScope != 0 || (pPageNo != m_kind.allPage && !page)) {
        lv_name->clear();
        m_members.clear();
        HideMemberList();
        return;
    }
    lv_name->show();
    lbl_fname1->show();
    lbl_fname2->show();
    QList<MemberCount> members;
    // The rows on screen belong to the earlier page, so a failure clears them along with m_members
    // before the error goes on to the caller. The empty list and its headings remain shown.
    try {
        members = memberCounts(page, shown);
    } catch (...) {
        // A list that cannot be counted shows no rows.
        lv_name->clear();
        m_members.clear();
        throw;
    }
    // Equal data alone is not enough: the widget must also hold that many rows, or the shortcut
    // would keep a list that no longer matches m_members.
    if (members == m_members && lv_name->topLevelItemCount() == m_members.size()) {
        // The same rows: they stay, and the list only starts again as a list filled anew does,
        // with nothing selected and its first row at the top. Adding them again would make it
        // lay out and paint all over for nothing.
        lv_name->selectionModel()->clear();
        lv_name->scrollToTop();
        lv_name->horizontalScrollBar()->setValue(0);
        return;
    }
    lv_name->clear();
    m_members = std::move(members);
    // One insertion for every row: the list lays itself out once, not once per member.
    QList<QTreeWidgetItem*> rows;
    rows.reserve(m_members.size());
    // The values follow the column order: hidden e-mail, name, count. Sorting the widget would
    // break the link between row number and m_members.
    for (const MemberCount& m : m_members)
        rows << new QTreeWidgetItem({m.email, m.name, QString::number(m.count)});
    lv_name->addTopLevelItems(rows);
}

// `row` is -1 when the clicked item is no longer a top-level row; the range check drops that as
// well as a missing list form.
void LeftPaneForm::MemberClicked(int row) {
    Guarded(m_kind.tags.memberClick, [&] {
        ListForm* list = listForm();
        if (!list || row < 0 || row >= m_members.size())
            return;
        QString rowCondition;
        // On the page of all records rowCondition stays empty and only the member's e-mail goes
        // into the new condition.
        if (g_PageNo != m_kind.allPage) {
            // A statistics page narrows the selected row's records; without one there is nothing
            // to narrow.
            if (!m_kind.statPage(g_PageNo) || !list->HasSetlistSelection())
                return;
            rowCondition = list->Get_Setlist_Condition();
        }
        const QString condition = MemberClickCondition(m_kind, rowCondition, m_members[row].email);
        m_kind.current().rowFollow = 0;
        // The history entry and the list receive the same condition, so both must be set from this
        // one value.
        g_History.c_StrCondition = condition;
        g_History.Update();
        list->SetQuery(condition);
        list->ShowDetailOrRelated(g_RelatedPage);
    });
}

// Home opens in any scope and with an empty condition. Other links combine their own test with the
// scope and member, and stop when the scope is neither 0 nor 1.
void LeftPaneForm::LinkClicked(int position) {
    if (position < 0 || position >= m_kind.paneLinks.size())
        return;
    const PaneLink& link = m_kind.paneLinks[position];
    g_RelatedPage = 0;
    if (link.home) {
        G_VIEW(view_mode::Record, page::Home, QString(), 0, TodayDate(), -1, g_SelectScope,
               g_SelectEmail);
        return;
    }
    if (g_SelectScope != 0 && g_SelectScope != 1)
        return; // a scope that is neither the team nor one member
    // A link may have no test; calling an unset one would fail, so an empty string stands in and
    // no extra test is added.
    const QString condition = RowClickCondition(m_kind, link.test ? link.test() : QString(),
                                                g_SelectScope, g_SelectEmail);
    G_VIEW(view_mode::Record, link.page, condition, 0, TodayDate(), 0, g_SelectScope,
           g_SelectEmail);
}

// Null when the registered form is absent or of another type, which MemberClicked checks before
// use.
ListForm* LeftPaneForm::listForm() const {
    return dynamic_cast<ListForm*>(pageForms().form(m_kind.forms().list));
}

} // namespace listpages
