#pragma once

#include "core/kind.h"
#include "core/pageform.h"
#include "platform/db/connection.h"

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

// What a related-records form is made of, described as data: the form's own kind, and per tab the
// kind it lists, its relation setting, its icon and the list page its grid opens. The widget
// (relatedform.h) is built from this description; the rules that need no widget live here.
namespace related {

// The history box of a tab whose record has a schedule history (contacts, opportunities,
// accounts), with its zoom link, its inert "add a contact record" link and its memo box, which
// opens to a taller height while it has the focus. Rectangles in twips on the tab control.
struct HistoryBoxDef {
    QRect zoomLabel;
    QRect big;   // the history box enlarged over the tab's field boxes
    QRect small; // its place in the tab's layout
    QRect addLink;
    QString addCaption; // empty: no such link
    int memoOpenHeight = 2610;
    int memoHeight = 330;
};

struct RelatedTabDef {
    QString relationKey; // `object_name` of the tab's `interface` row ("acc_sch")
    Kind listed;         // the kind of the linked records
    QString iconKey;     // picture in varnel_main::ImgList_Related
    int jumpPage = 0;    // the listed kind's list page, opened by a double click on the grid
    // Not empty: the record class's show operation gets the relation flag for a row, so it loads
    // the row's part (a contact's relation to the current contact, an account's part in the
    // current opportunity), and the record box shows it in its part row with this caption.
    QString partCaption;
    std::optional<HistoryBoxDef> history;
};

struct RelatedFormDef {
    // Whose current record the tabs follow (g_CurAccID, g_CurAccEmail ...); the form is the
    // kind's related form, whose name SetQuery recognises.
    Kind owner;
    QString errorPrefix;          // of every error tag: "Account Related "
    int relationType = 0;         // GetRelationInfo's kind code for the tab rows
    QList<RelatedTabDef> tabs;    // in tab order
    int mailPage = 0;             // page of the group mail button on a contacts tab; 0: no button
    bool pickListsOnFocus = true; // combos of the record boxes fill their lists on focus
    bool opensDocuments = true;   // a double click on the document name or path opens it
    bool documentHint = false;    // the documents tab tells how a document is opened
};

// A statement and its bound values.
struct Statement {
    QString sql;
    Params params;
};

// The rows whose number a tab shows in its caption: the link rows of the current record's member
// that name the current record. Linked records of another kind count once per id; links between
// records of one kind count every row naming the current record on either side. A link whose
// record is missing from its record table counts too.
Statement CountQuery(Kind listed, Kind owner, const CurrentRecord& current);

// The condition (" WHERE ...") that selects exactly the records a tab's grid lists, for the list
// page of the listed kind that the grid's double click opens.
QString JumpCondition(Kind listed, const QString& formName, const CurrentRecord& current);

// "联系人(3)".
QString CountedCaption(const QString& relationCaption, int count);

// The sort after a click on the header of `field`: ascending unless the present sort is an
// ascending one (of any column), so that the direction alternates from click to click.
QString NextSort(const QString& currentSort, const QString& field);

// What a grid event does to the tab's boxes. A grid follows its current row only once the user
// has pressed a key or a mouse button in it (its flag is 1); binding clears the flags.
enum class GridInput { KeyDown, MouseDown, RowColChange };
struct GridStep {
    bool discardKey = false; // a key on a grid without a current row does nothing
    bool show = false;       // show the current row's record
    bool arm = false;        // set the grid's flag to 1 (after a successful show)
};
GridStep StepFor(GridInput input, int flag, bool hasRow);

// The zoom link of a history box: its caption while the box is small and while it is enlarged.
inline const QString kZoomIn = QStringLiteral("放大框");
inline const QString kZoomOut = QStringLiteral("缩小框");

} // namespace related
