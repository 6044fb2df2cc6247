#pragma once

#include "core/pageform.h"
#include "core/pagehooks.h"
#include "pages/common/boxes/showrecord.h"
#include "pages/common/lowerarea.h"
#include "pages/common/relatedgrids.h"
#include "pages/common/relatedtabs.h"
#include "records/account.h"
#include "records/contact.h"
#include "records/document.h"
#include "records/opportunity.h"
#include "records/task.h"

#include <QList>
#include <QString>

class Adodc;
class DataGrid;
class LinkLabel;
class QLabel;
class QPushButton;
class QTabWidget;
class QTextEdit;

// The related-records form of a record kind: a tab control whose tabs, built from a RelatedFormDef
// and shown or hidden by the interface settings, each list the records of one kind that the current
// record's member linked to the current record, with the count in the tab's caption, a grid of
// those records and, beside it, the record box of the grid's current row. All grids share one
// data control, which SetQuery binds to the active tab's kind. The form only shows:
// nothing typed into its boxes is stored.
//
// Grids follow their current row only once the user has pressed a key or a mouse button in them;
// a double click opens the listed kind's list page for exactly the linked records, a header click
// sorts. History boxes can be enlarged, memo boxes open while they have the focus, a document's
// name or path opens the document, and the record boxes' combos fill their pick lists on focus.
class RelatedRecordsForm : public PageWidget<PageForm>,
                           public related::RelatedGrids,
                           public boxes::RecordBoxes,
                           public listpages::RelatedRecordsPane,
                           public InterfaceForm,
                           public DataControlForm {
public:
    RelatedRecordsForm(QWidget* parent, related::RelatedFormDef def);
    ~RelatedRecordsForm() override;

    // The set-up from the relation settings: which tabs show, their captions and icons, the
    // labels' captions from the list-column settings, the time lists. Runs at the first
    // showing and again after the customisation dialog has saved.
    void InitInterface() override;
    // Recounts the tabs and binds and shows the active tab (the tab control's click); does
    // nothing while every tab is hidden.
    void ShowRelated() override;
    // Releases the data control before the database is compacted; the next refresh binds again.
    void Close_Adodc() override;
    // The tab control's click: counts, then the active tab's records and its first record.
    void SSTab1_Click();

    // related::RelatedGrids
    QString Name() const override;
    related::RelatedFlags& showFlags() override { return m_flags; }
    Adodc* dataControl() override { return Adodc1; }
    DataGrid* grid(Kind kind) override;

    // boxes::RecordBoxes
    boxes::AccountBox* accountBox() override;
    boxes::ContactBox* contactBox() override;
    boxes::OpportunityBox* opportunityBox() override;
    boxes::TaskBox* taskBox() override;
    boxes::DocumentBox* documentBox() override;

    const related::RelatedFormDef& def() const { return m_def; }
    // The tab that lists `kind`, -1 when there is none.
    int tabOf(Kind kind) const;
    int tabCount() const { return int(m_tabs.size()); }
    // The relation caption of a tab, as the set-up loaded it.
    QString relationCaption(int tab) const;
    DataGrid* tabGrid(int tab) const;
    boxes::RecordBox* box(int tab) const;
    LinkLabel* zoomLabel(int tab) const;
    LinkLabel* addLink(int tab) const;
    // The id of the record shown in a tab's box (g_TasID, g_ConID, g_OppID, g_DocID, g_AccID).
    qint32 shownId(Kind kind) const;
    // The account of the contact shown on the contacts tab.
    qint32 OldAccountID() const;

    QTabWidget* SSTab1 = nullptr;
    Adodc* Adodc1 = nullptr;
    QPushButton* cmd_con_sendmail = nullptr; // on a contacts tab when the form sends group mail

    // Handlers, public so that tests drive them like the user does.
    void gridInput(int tab, related::GridInput input, int* keyCode = nullptr);
    void gridHeadClick(int tab, int column);
    void gridDblClick(int tab);
    void sendMail();
    void toggleZoom(int tab);
    void openDocument();
    // The pointer on the tab control outside its boxes: links back to their colour, memo boxes
    // closed.
    void tabMouseMove();

protected:
    void FirstShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tab {
        related::RelatedTabDef def;
        QWidget* page = nullptr;
        DataGrid* grid = nullptr;
        boxes::RecordBox* box = nullptr;
        LinkLabel* zoom = nullptr;
        LinkLabel* add = nullptr;
        QTextEdit* history = nullptr;
        QTextEdit* memo = nullptr;
        QString caption;
    };

    void buildTab(const related::RelatedTabDef& def);
    void buildHistoryControls(int index);
    void wireBoxControls(Tab& tab);
    void initTab(int active);
    records::RecordBase& recordOf(Kind kind);
    void bindTab(int tab);
    void showRow(int tab, qint32 id);
    bool hasRow() const; // of a data control that opened
    qint32 currentId(int tab) const;
    QString currentEmail() const;
    QString tag(const QString& what) const;
    QString gridTag(int tab, const char* event) const;
    void setMemoHeight(Tab& tab, int twips);

    related::RelatedFormDef m_def;
    QList<Tab> m_tabs;
    related::RelatedFlags m_flags;
    bool m_settingUp = false;
    bool m_fillingType = false;

    // One record object per kind, kept for the form's life.
    records::Task m_task;
    records::Contact m_contact;
    records::Opportunity m_opportunity;
    records::document m_document;
    records::Account m_account;
};
