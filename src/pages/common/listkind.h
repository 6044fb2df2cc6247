#pragma once

#include "core/kind.h"
#include "core/pageform.h"
#include "platform/db/connection.h"
#include "records/statistics.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Connection;
class FSettings;

// The record-list pages (accounts, contacts, opportunities, documents) share one shape: a top bar,
// a left pane with classification links and per-member counts, and a list form with a statistics
// list, marks, stars, bulk operations and the current record shown in the lower area. A ListKind
// describes what one kind brings to that shape; the framework's forms take it and the kind's form
// classes add only what really differs.
namespace listpages {

// The error-report tags of one kind's list pages.
struct ListTags {
    // List form
    QString showForm, initInterface, view, setQuery, showDetailOrRelated, showDetailAndRelated;
    QString moveComplete, dblClick, headClick, keyDown, mouseDown, detailClick, relatedClick;
    QString listRefresh, listFind, getIndex, rowColChange, chkSelectClick, selectClick;
    QString closeAdodc, editStar, setList, itemClick, memberClick, operations;
    // Top bar
    QString searchKeyPress, reply;
};

// One statistics page: the heading of its list, the run that counts it and the shape of its rows.
struct StatPage {
    int page = 0;
    std::function<QString()> caption;
    // Counts for the scope (0 whole team, 1 the member `email`) into `result`; false after the
    // run reported its own error.
    std::function<bool(records::StatResult& result, int scope, const QString& email)> count;
    bool timeBuckets = false; // rows carry first and last day (hidden columns 3 and 4)
    bool everyMember = false; // the member list shows every team member, 0 included
    // Entering the page leaves the left pane's member list as it was (rows and visibility); the
    // first row click refreshes it. Otherwise the list is hidden until a row is clicked.
    bool keepsMemberList = false;
    QString keyTitle; // title of the rows' text column; empty: "统计内容"
};

// One classification link of the left pane, in screen order.
struct PaneLink {
    int index = 0; // the link's number in its control array (lbl_com_<index>)
    int top = 0;   // in twips; each kind spaces its links in its own way
    std::function<QString()> caption;
    int page = 0;
    bool home = false; // the home page: whatever the scope, lower-area choice -1
    // What the page lists beyond the query scope's member test (without "WHERE"); none: every
    // record of the scope.
    std::function<QString()> test;
};

// Where a kind's left pane places its controls, in twips: the kinds differ by a few twips; the
// defaults are the account pane's.
struct PaneLayout {
    int titleHeight = 525; // the title at 240,120, 2175 wide
    int linkLeft = 105;    // each link 2085 x 255, at its own top (PaneLink::top)
    // The headings above the member list's name and count columns, each 1200 x 255.
    int headingTop = 4740;
    int nameHeadingLeft = 45;
    int countHeadingLeft = 1215;
};

// Object names of the list form's controls that carry the kind's name.
struct ListControlNames {
    QString caption;     // lbl_account: the kind's display name
    QString currentName; // txt_account: name of the current record beside the related form
    QString detailLink;  // lbl_accdetail
    QString relatedLink; // lbl_accrelated
    QString icon;        // img_acc
    QString selectLabel; // Lbl_select_label
};

// The error tags of a kind whose list procedures all report as "<prefix><procedure>", the detail
// and related links' procedures named after the kind's own links. A kind then sets the few tags
// that it spells otherwise.
ListTags procedureTags(const QString& prefix, const ListControlNames& names);

// The export with sums, the operation combo's last item, where a kind has its own: the item's
// text, the notice shown before it, the header fields after the captions, and the sum fields of
// the marked records read at once (by team id; `none` for a record without an entry).
struct SumsExport {
    QString item;
    std::function<QString()> notice;
    QStringList header;
    std::function<QHash<qint64, QStringList>(Connection& conn)> sums;
    QStringList none;
};

struct ListKind {
    Kind kind = Kind::Account;

    int allPage = 0;    // every record, no statistics (also the keyword search's page)
    int detailPage = 0; // the detail page that pages through the list
    QList<StatPage> statPages;
    QList<PaneLink> paneLinks;
    PaneLayout pane;

    // The column shown as the record's name.
    QString nameColumn;

    // The kind's display name, as the interface settings give it now.
    const QString* displayName = nullptr;

    bool queryProgress = false; // SetQuery reports its steps in the status bar
    // A list standing before its first or past its last row has no current record on its list
    // page (the schedule day list after a look-up that found nothing), and the detail page goes
    // on at the first row. Otherwise the nearest row becomes current.
    bool endsLeaveNoRecord = false;
    // How the list reads the team database: a list of short index seeks reads faster through
    // a cache (see Reading).
    Reading reading = Reading::Map;
    QString iconKey; // picture of the kind (toolbar image list)
    ListControlNames names;
    QString paneTitleName; // the left pane's title control; empty: names.caption
    ListTags tags;
    // The notice shown before the revenue and cost export.
    std::function<QString()> revenueNotice;
    // A kind's own export with sums in place of the revenue and cost export.
    std::optional<SumsExport> sumsExport;

    // What a kind's pages carry beyond the shared shape.
    bool operations = true;     // the operation combo for the marked records
    bool recordLinks = true;    // the top bar's comment and follow-star links
    bool captionAlways = false; // the list's name line shows the kind's name also without rows
    // The left pane's background, behind its links and member list: it tells the user which kind
    // they are on, so every kind sets its own.
    QColor paneColor;

    int code() const { return int(kind); }
    const KindInfo& info() const { return kindInfo(kind); }
    // The kind's forms: its top bar, left pane, list, detail and related forms.
    const KindForms& forms() const { return kindForms(kind); }
    // The kind's list-column settings.
    FSettings* fields() const { return info().fields; }
    // The current record that the list keeps, with its row-follow flag.
    CurrentRecord& current() const { return *info().current; }
    // The table or saved query the lists select from.
    const QString& listSource() const { return info().listSource; }
    QString column(const char* suffix) const { return info().column(suffix); }

    // The statistics page with that number; null for a page without statistics.
    const StatPage* statPage(int page) const;
    // Pages whose main form is the list form.
    bool isListPage(int page) const { return page == allPage || statPage(page); }
};

} // namespace listpages
