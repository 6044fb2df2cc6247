#pragma once

#include "core/pageform.h"
#include "core/pagehooks.h"
#include "pages/common/listconditions.h"
#include "pages/common/listkind.h"
#include "pages/common/pagedlist.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <memory>

class Adodc;
class CellCheckBox;
class DataGrid;
class LinkLabel;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class Recordset;

namespace listpages {

class LeftPaneForm;
class TopBarForm;

// The list form of a record kind: the statistics list of the page beside a grid of the kind's
// records under the page's condition, the select links, the operation combo, and the current
// row shown in the lower area by the kind's detail or related form. On the detail page the same
// list, hidden, is what the detail form pages through (ListRefresh, ListFind, the moves).
//
// A kind's form class derives from it with its ListKind and overrides the hooks below for what
// the kind does differently.
//
// A list whose query failed before it ever opened has no rows: its failure was reported then, and
// its handlers (grid, marks, star, select links, operations, the display of the current row and
// what the detail page uses) do nothing on it and report nothing (see ListGuarded).
class ListForm : public PageWidget<ListViewForm>,
                 public PagedList,
                 public InterfaceForm,
                 public DataControlForm {
public:
    ListForm(QWidget* parent, const ListKind& kind);
    ~ListForm() override;

    const ListKind& kind() const { return m_kind; }

    // The page entry: the statistics of the page, the list of the condition from its first row,
    // and that row in the lower area (choice 0 detail, 1 related; any other value counts as 0).
    // The record id and the date are not used.
    void View(int pPageNo, const QString& pStrCondition, int pRecordID, const QDateTime& pDate,
              int pRelatedPage, int pSelectScope, const QString& pEmail) override;
    // Captions and the operation combo's items (also after the interface settings changed).
    void InitInterface() override;
    // Rebuilds the statistics list for the page counted under the scope. A page without
    // statistics gets its member counts from View, once its list is read.
    void SetList(int pPageNo, int pSelectScope, const QString& pEmail);
    // Binds the list to the condition string (row marks of the kind cleared first) and makes
    // its first row the current record. False after a reported error; a list that could not be
    // read leaves the list shown as it was.
    bool SetQuery(const QString& pStrCondition);
    // Shows the current row in the lower area; with no rows hides the detail and related forms.
    void ShowDetailOrRelated(int pRelatedPage);
    // The detail page: the current row in the detail form (main area) and the related form.
    void ShowDetailAndRelated() override;

    // What the detail page uses. ListRefresh binds the condition without clearing marks or laying
    // out the grid; ListFind makes the row of member id `id` and member e-mail `email` current,
    // searching from the current row on (an empty e-mail: any member's; 0 for an id at or below
    // 0; not found: the first row, whose id it returns). GetIndex is the 1-based place of the
    // current row in the order shown (0 for an empty list). The moves arm the row follow, so the
    // new row is shown; they do nothing at the list's ends, and they and GetListCount let errors
    // reach the caller. A list that never opened counts 0 rows and the moves leave it alone.
    void ListRefresh(const QString& pStrCondition) override;
    qint32 ListFind(qint32 id, const QString& email) override;
    int GetIndex() override;
    int GetListCount() override;
    void MoveFirst() override;
    void MoveEnd() override;
    void MoveNext() override;
    void MovePrevious() override;
    // Releases the list (before the database is compacted).
    void Close_Adodc() override;
    // Stores the follow star (-1 set, 0 cleared) of the current row and sets the top bar's star
    // link; a failed write is reported and leaves the link as it was.
    void Edit_Star(int pMyCheck);

    // The selected statistics row: its text, its first and last day (today on a page without
    // days) and its own condition (without "WHERE"). Without a selection the text and condition
    // are empty.
    QString Get_Setlist_Item() const;
    QDate Get_Setlist_iFirstDay() const;
    QDate Get_Setlist_iEndDay() const;
    QString Get_Setlist_Condition() const;
    bool HasSetlistSelection() const;
    const QList<StatRow>& statRows() const { return m_statRows; }

    // User actions, also callable from tests: a statistics row, a select link (0 all, 1 none,
    // 2 invert), an item of the operation combo by its item data, the two lower-area links.
    void StatRowClicked(int row);
    void SelectClicked(int index);
    void OperationChosen(int itemData);
    void DetailLinkClicked();
    void RelatedLinkClicked();

    // Controls (object names as designed; the kind's own names for the kind's captions).
    Adodc* Adodc1 = nullptr;
    DataGrid* dg_listall = nullptr;
    QLabel* lbl_StatInfo = nullptr;
    QTreeWidget* lv_listall = nullptr;
    QLabel* Lbl_select_label = nullptr;
    LinkLabel* lbl_select[3] = {};
    QComboBox* Cbo_Operation = nullptr;
    CellCheckBox* chk_select = nullptr;
    QLabel* img_kind = nullptr;
    QLabel* lbl_caption = nullptr;
    QLineEdit* txt_current = nullptr;
    LinkLabel* lbl_detail = nullptr;
    LinkLabel* lbl_related = nullptr;

protected:
    void FirstShow() override;
    void EveryShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Hooks for what a kind does differently.
    // Current-record globals beyond id, name and e-mail: from `row` (its current row), or
    // cleared when null.
    virtual void onCurrentRecord(const Recordset* row);
    // The operation combo's items; item data is the position.
    virtual QStringList operationItems() const;
    // Runs item `itemData` on the marked records (there is at least one).
    virtual void runOperation(int itemData, Recordset& marked);
    // SetQuery has read the new list; its first row is taken as current next (a kind's own
    // filter and sums go here).
    virtual void onListBound() {}
    // Opens the detail page from a double click: with a history entry for the list's condition
    // and current record, or (mode Show) the empty detail page of an empty list.
    virtual void openDetailPage(int mode, const QString& condition, qint32 id);

    // Reloads the list, keeping its order, its current row and its columns' layout; the row
    // follow is disarmed.
    void reloadKeepingRow();
    TopBarForm* topBar() const;
    LeftPaneForm* leftPane() const;

private:
    // The left pane's member counts of a page without statistics: every record of the kind.
    void countEveryRecord(const QString& condition);
    // What the moves share: arms the row follow and moves the list with `move`, unless the list
    // never opened or `stays` says it stands where the move does nothing.
    void follow(bool (*stays)(const Recordset&), void (Recordset::*move)());
    void moveComplete();
    void keyDown(int* keyCode);
    void mouseDown();
    void dblClick();
    void headClick(int column);
    void rowColChange();
    void checkBoxClicked(bool checked);
    void readCurrentRow();
    // The list's query under `condition`, bound to the data control (not yet run).
    void setListSource(const QString& condition);
    void setStar(int value);
    // Shows the current record in the detail form; false when it could not be read (the form
    // then shows the record it showed).
    bool showDetail(double left, double top);
    // Notes the current row as the one the detail form shows.
    void shownInDetail();
    // Makes the row the detail form shows current again; errors are reported with `tag`.
    void backToShownRecord(const QString& tag);
    void showRelated(double left, double top);
    void hideForm(FormId id);
    void rememberRecord();
    int rowOf(int column, qint64 id, int emailColumn, const QString& email, int from) const;

    const ListKind& m_kind;
    QList<StatRow> m_statRows;
    int m_statPage = 0;     // the page the statistics list was built for
    bool m_showing = false; // a display of the current row is under way
    // The row of the list that the detail form shows.
    std::weak_ptr<Recordset> m_shownList;
    int m_shownRow = 0;
    qint32 m_shownId = 0;
    QString m_shownEmail;
};

} // namespace listpages
