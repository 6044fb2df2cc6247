/*
 * Shows the records related to a kind's current record on tabs, each with a grid and a box for the
 * grid's current row. All grids share the data control Adodc1, so only the active tab can be bound
 * at a time. InitInterface must run first, as it sets the captions and decides which tabs are
 * visible. ShowRelated and a change of tab both lead to SSTab1_Click, which recounts the visible
 * tabs, binds the active one and shows its first row. After that, grid events pass through
 * gridInput, where a flag per kind helps decide whether the box follows the row.
 */
#include "pages/common/relatedform.h"

#include "core/dialogparts.h"

#include "core/guarded.h"

#include "core/appsettings.h"
#include "core/database.h"
#include "core/dispatcher.h"
#include "core/errorreport.h"
#include "core/fsettings.h"
#include "core/global.h"
#include "core/pagehistory.h"
#include "core/picklists.h"
#include "core/varnel_main.h"
#include "pages/common/boxes/accountbox.h"
#include "pages/common/boxes/contactbox.h"
#include "pages/common/boxes/documentbox.h"
#include "pages/common/boxes/opportunitybox.h"
#include "pages/common/boxes/taskbox.h"
#include "pages/common/linklabel.h"
#include "pages/common/listguard.h"
#include "platform/grid/adodc.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/addresses.h"
#include "platform/ui/seams.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

namespace {

// The tab strip's height: positions on the tab control below it land on the tab's page.
constexpr int kStripTwips = 420;

// Coordinates are given relative to the tab control and lose the strip's height here: a top of 945
// twips becomes 525 on the page.
QRect pageRect(int left, int top, int width, int height) {
    return {ui::twips(left), ui::twips(top - kStripTwips), ui::twips(width), ui::twips(height)};
}
QRect pageRect(const QRect& twips) {
    return pageRect(twips.x(), twips.y(), twips.width(), twips.height());
}
// A rectangle on the tab control as a place inside a record box.
QRect boxRect(const QRect& twips) {
    // The strip is not subtracted here because buildTab already does so when it places the box. A
    // rectangle that starts at Origin lands at 0,0 in the box.
    const QPoint o = boxes::RecordBox::Origin;
    return {ui::twips(twips.x() - o.x()), ui::twips(twips.y() - o.y()), ui::twips(twips.width()),
            ui::twips(twips.height())};
}

// The page becomes the box's parent and so owns it. Kind::Account leaves the switch for the final
// return, which gives a box for every value.
boxes::RecordBox* makeBox(Kind kind, QWidget* page) {
    switch (kind) {
    case Kind::Task:
        return new boxes::TaskBox(page);
    case Kind::Contact:
        return new boxes::ContactBox(page);
    case Kind::Opportunity:
        return new boxes::OpportunityBox(page);
    case Kind::Document:
        return new boxes::DocumentBox(page);
    case Kind::Account:
        break;
    }
    return new boxes::AccountBox(page);
}

// The box's history and memo boxes, for the kinds whose records have a schedule history.
std::pair<QTextEdit*, QTextEdit*> historyAndMemo(boxes::RecordBox* box) {
    // The history box comes first in the pair, the memo second. Task and document boxes yield two
    // nulls, which makes buildHistoryControls stop early.
    if (auto* b = qobject_cast<boxes::ContactBox*>(box))
        return {b->rtxt_con_sch, b->rtxt_con_memo};
    if (auto* b = qobject_cast<boxes::OpportunityBox*>(box))
        return {b->rtxt_opp_sch, b->rtxt_opp_memo};
    if (auto* b = qobject_cast<boxes::AccountBox*>(box))
        return {b->rtxt_acc_sch, b->rtxt_acc_memo};
    return {nullptr, nullptr};
}

// Returns a reference into flags, so that gridInput can raise the flag in place.
int& flagOf(related::RelatedFlags& flags, Kind kind) {
    switch (kind) {
    case Kind::Task:
        return flags.iShowTas;
    case Kind::Contact:
        return flags.iShowCon;
    case Kind::Opportunity:
        return flags.iShowOpp;
    case Kind::Document:
        return flags.iShowDoc;
    case Kind::Account:
        break;
    }
    return flags.iShowAcc;
}

} // namespace

// The base class is initialised before m_def, so def.owner is read before def is moved from.
RelatedRecordsForm::RelatedRecordsForm(QWidget* parent, related::RelatedFormDef def)
    : PageWidget(parent, kindForms(def.owner).related, 12600, 4410)
    , m_def(std::move(def)) {
    setPageLook(this);

    Adodc1 = new Adodc(this);
    Adodc1->setObjectName(QStringLiteral("Adodc1"));
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(ui::twips(240), ui::twips(-15), ui::twips(11970), ui::twips(4305));
    // Without tracking, mouse moves arrive only while a button is held, and tabMouseMove could not
    // reset the links on a mere hover.
    SSTab1->setMouseTracking(true);
    SSTab1->installEventFilter(this);
    // Stays hidden until InitInterface finds a visible tab; ShowRelated does nothing while it is
    // hidden.
    SSTab1->hide();
    for (const related::RelatedTabDef& t : m_def.tabs)
        buildTab(t);
    // All five record objects point back to this form, also those of kinds that have no tab on it.
    for (Kind kind : {Kind::Task, Kind::Contact, Kind::Opportunity, Kind::Document, Kind::Account})
        recordOf(kind).oForm = this;
    // Connected after the tabs are built, since adding the first tab already changes the current
    // index. m_settingUp holds back the signals that InitInterface causes when it shows and hides
    // tabs.
    QObject::connect(SSTab1, &QTabWidget::currentChanged, this, [this](int) {
        if (!m_settingUp)
            SSTab1_Click();
    });
}

RelatedRecordsForm::~RelatedRecordsForm() {
    // The tab control's pages go after this part of the form: their removal selects nothing here.
    QObject::disconnect(SSTab1, nullptr, this, nullptr);
}

void RelatedRecordsForm::buildTab(const related::RelatedTabDef& def) {
    // The same number serves m_tabs and SSTab1: both grow together here, and a tab is later
    // hidden, not removed. The grid's handlers capture this index and not a Tab reference, as a
    // later append may move the list's elements.
    const int index = int(m_tabs.size());
    Tab tab;
    tab.def = def;
    // Has no parent until addTab below hands it to the tab control.
    tab.page = new QWidget;
    tab.page->setMouseTracking(true);
    tab.page->installEventFilter(this);
    tab.grid = new DataGrid(tab.page);
    tab.grid->setObjectName(kindInfo(def.listed).gridName);
    tab.grid->setGeometry(pageRect(240, 945, 2715, 3030));
    tab.grid->setDataSource(Adodc1);
    // A name column is wider than the grid: its caption starts at the left, where it is seen.
    tab.grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tab.box = makeBox(def.listed, tab.page);
    // The same caption also decides in showRow whether the record is shown as a relation.
    if (!def.partCaption.isEmpty())
        tab.box->showPartRow(def.partCaption);
    tab.box->move(ui::twips(boxes::RecordBox::Origin.x()),
                  ui::twips(boxes::RecordBox::Origin.y() - kStripTwips));
    SSTab1->addTab(tab.page, QString());

    if (def.listed == Kind::Contact && m_def.mailPage > 0) {
        cmd_con_sendmail = new QPushButton(QStringLiteral("邮件群发"), tab.page);
        cmd_con_sendmail->setObjectName(QStringLiteral("cmd_con_sendmail"));
        cmd_con_sendmail->setIcon(varnel_main::ImageList1.Picture(QStringLiteral("email")));
        cmd_con_sendmail->setGeometry(pageRect(9825, 465, 1815, 375));
        QObject::connect(cmd_con_sendmail, &QPushButton::clicked, this, [this] { sendMail(); });
    }
    if (def.listed == Kind::Document && m_def.documentHint) {
        auto* hint = new QLabel(QStringLiteral("提示：双击名称或位置处打开连接文档"), tab.page);
        hint->setObjectName(QStringLiteral("Label3"));
        hint->setGeometry(pageRect(8040, 3765, 3570, 210));
        // The place was drawn for a smaller font: the hint keeps its whole line.
        hint->resize(hint->size().expandedTo(hint->sizeHint()));
    }
    // The list takes a copy, so from here on changes must go to the element in m_tabs. The history
    // controls set by the next call do not appear in the local tab.
    m_tabs.append(tab);
    buildHistoryControls(index);
    wireBoxControls(m_tabs.last());

    DataGrid* grid = tab.grid;
    using related::GridInput;
    QObject::connect(grid, &DataGrid::keyDown, this,
                     [this, index](int* key) { gridInput(index, GridInput::KeyDown, key); });
    QObject::connect(grid, &DataGrid::mouseDown, this,
                     [this, index] { gridInput(index, GridInput::MouseDown); });
    QObject::connect(grid, &DataGrid::rowColChange, this,
                     [this, index] { gridInput(index, GridInput::RowColChange); });
    QObject::connect(grid, &DataGrid::headClick, this,
                     [this, index](int column) { gridHeadClick(index, column); });
    QObject::connect(grid, &DataGrid::dblClick, this, [this, index] { gridDblClick(index); });
}

// Fills in the tab's history, memo, zoom and add pointers. Without a history definition or a
// history box, zoom and add keep their initial values and the boxes keep their own layout.
void RelatedRecordsForm::buildHistoryControls(int index) {
    Tab& tab = m_tabs[index];
    const auto [history, memo] = historyAndMemo(tab.box);
    tab.history = history;
    tab.memo = memo;
    if (!tab.def.history || !history)
        return;
    const related::HistoryBoxDef& h = *tab.def.history;
    const QString prefix = kindInfo(tab.def.listed).prefix;
    tab.zoom =
        new LinkLabel(QStringLiteral("lbl_%1_scale").arg(prefix), related::kZoomIn, tab.page);
    tab.zoom->setGeometry(pageRect(h.zoomLabel));
    // An empty caption means that the tab has no add link; users of tab.add must allow for null.
    if (!h.addCaption.isEmpty()) {
        tab.add =
            new LinkLabel(QStringLiteral("lbl_%1_add_sch").arg(prefix), h.addCaption, tab.page);
        tab.add->setGeometry(pageRect(h.addLink));
    }
    QObject::connect(tab.zoom, &LinkLabel::clicked, this, [this, index] { toggleZoom(index); });
    history->setGeometry(boxRect(h.small));
    // A text edit gets its mouse presses on the viewport but its focus changes on the widget
    // itself, so both are watched.
    memo->viewport()->installEventFilter(this);
    memo->installEventFilter(this);
    memo->raise(); // an opened memo box lies over the history box below it
}

// Prepares the box's controls for eventFilter: the double click on a document's fields and the
// pick lists that are filled on focus.
void RelatedRecordsForm::wireBoxControls(Tab& tab) {
    if (auto* doc = qobject_cast<boxes::DocumentBox*>(tab.box); doc && m_def.opensDocuments) {
        // The name and path are shown, not edited: a double click opens the document.
        for (QLineEdit* edit : {doc->txt_doc_name, doc->txt_doc_path}) {
            edit->setReadOnly(true);
            edit->installEventFilter(this);
        }
    }
    if (auto* task = qobject_cast<boxes::TaskBox*>(tab.box)) {
        // The type list follows every change of the type's text, the record's own included.
        QObject::connect(task->Cbo_sch_type, &QComboBox::editTextChanged, this, [this, task] {
            // Filling the list can change the combo's text and so raise this signal again; the
            // flag ends that recursion.
            if (m_fillingType || !m_def.pickListsOnFocus)
                return;
            m_fillingType = true;
            InitSelectComboBox(task->Cbo_sch_type, QStringLiteral("sch"), QStringLiteral("type"));
            m_fillingType = false;
        });
    }
    // The rest only concerns pick lists filled on focus.
    if (!m_def.pickListsOnFocus)
        return;
    const QString prefix = kindInfo(tab.def.listed).prefix;
    struct Pick {
        const char* combo;
        const char* name;
    };
    // One table serves all kinds of box: a name that the box does not contain is skipped below, so
    // each tab picks up just its own combos.
    static const Pick picks[] = {
        {"cbo_sch_importance", "importance"},
        {"cbo_sch_tag", "tag"},
        {"cbo_opp_importance", "importance"},
        {"cbo_opp_stage", "phase"},
        {"cbo_opp_type", "type"},
        {"cbo_doc_tag", "tag"},
        {"cbo_acc_type", "type"},
        {"cbo_acc_industry", "industry"},
        {"cbo_acc_region", "region"},
    };
    for (const Pick& pick : picks) {
        auto* combo = tab.box->findChild<QComboBox*>(QLatin1String(pick.combo));
        if (!combo)
            continue;
        // The pick lists of tasks are filed under "sch", although the kind's prefix is "tas".
        const QString object = prefix == QLatin1String("tas") ? QStringLiteral("sch") : prefix;
        // eventFilter reads these two properties back when the combo gets the focus; a combo
        // without them is left alone there.
        combo->setProperty("pickObject", object);
        combo->setProperty("pickName", QLatin1String(pick.name));
        combo->installEventFilter(this);
        if (combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
    }
}

QString RelatedRecordsForm::Name() const {
    return objectName();
}

// Hidden tabs are found too. The result is -1 when the form has no tab for the kind, and callers
// must test for it before indexing m_tabs.
int RelatedRecordsForm::tabOf(Kind kind) const {
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs[i].def.listed == kind)
            return i;
    }
    return -1;
}

QString RelatedRecordsForm::relationCaption(int tab) const {
    // value() returns a default Tab for an index out of range, -1 included, so these lookups need
    // no range check of their own.
    return m_tabs.value(tab).caption;
}
DataGrid* RelatedRecordsForm::tabGrid(int tab) const {
    return m_tabs.value(tab).grid;
}
DataGrid* RelatedRecordsForm::grid(Kind kind) {
    return tabGrid(tabOf(kind));
}
boxes::RecordBox* RelatedRecordsForm::box(int tab) const {
    return m_tabs.value(tab).box;
}
LinkLabel* RelatedRecordsForm::zoomLabel(int tab) const {
    return m_tabs.value(tab).zoom;
}
LinkLabel* RelatedRecordsForm::addLink(int tab) const {
    return m_tabs.value(tab).add;
}

// Gives null both when the form has no tab for the kind and when the tab's box is of another type.
template <typename Box> static Box* boxOfKind(const RelatedRecordsForm& form, Kind kind) {
    const int tab = form.tabOf(kind);
    return tab < 0 ? nullptr : qobject_cast<Box*>(form.box(tab));
}
boxes::AccountBox* RelatedRecordsForm::accountBox() {
    return boxOfKind<boxes::AccountBox>(*this, Kind::Account);
}
boxes::ContactBox* RelatedRecordsForm::contactBox() {
    return boxOfKind<boxes::ContactBox>(*this, Kind::Contact);
}
boxes::OpportunityBox* RelatedRecordsForm::opportunityBox() {
    return boxOfKind<boxes::OpportunityBox>(*this, Kind::Opportunity);
}
boxes::TaskBox* RelatedRecordsForm::taskBox() {
    return boxOfKind<boxes::TaskBox>(*this, Kind::Task);
}
boxes::DocumentBox* RelatedRecordsForm::documentBox() {
    return boxOfKind<boxes::DocumentBox>(*this, Kind::Document);
}

// 0 stands for no record, also when the form has no tab for the kind.
qint32 RelatedRecordsForm::shownId(Kind kind) const {
    const int tab = tabOf(kind);
    return tab < 0 ? 0 : m_tabs[tab].box->shownId();
}

qint32 RelatedRecordsForm::OldAccountID() const {
    const auto* box = boxOfKind<boxes::ContactBox>(*this, Kind::Contact);
    return box ? box->accountId() : 0;
}

QString RelatedRecordsForm::tag(const QString& what) const {
    return m_def.errorPrefix + what;
}

// Needs a valid tab index. With the prefix "P_" and a grid named "dg_x", the event KeyDown gives
// "P_Err_dg_x_KeyDown".
QString RelatedRecordsForm::gridTag(int tab, const char* event) const {
    return m_def.errorPrefix + QStringLiteral("Err_") + kindInfo(m_tabs[tab].def.listed).gridName +
           u'_' + QLatin1String(event);
}

void RelatedRecordsForm::FirstShow() {
    InitInterface();
}

void RelatedRecordsForm::InitInterface() {
    // Set and cleared outside the guarded body, so that an error during the set-up does not leave
    // tab changes ignored for good.
    m_settingUp = true;
    Guarded(tag(QStringLiteral("Err_InitInterface")), [&] {
        AppSettings rows;
        rows.GetRelationInfo(m_def.relationType, 0);
        bool anyVisible = false;
        for (int k = 0; k < m_tabs.size(); ++k) {
            Tab& tab = m_tabs[k];
            // A relation row missing from the settings stops the set-up here.
            const AppSetting& row = rows.Item(rows.FindIndex(tab.def.relationKey));
            // A hidden tab gets no caption and is passed over by initTab, so it costs no count
            // query.
            if (row.ObjVisible != 1) {
                SSTab1->setTabVisible(k, false);
                continue;
            }
            anyVisible = true;
            SSTab1->setTabVisible(k, true);
            SSTab1->setTabText(k, row.ObjDesc);
            // Kept apart from the tab's text because initTab rewrites that text with a count each
            // time. Building on the shown text would add one count after another.
            tab.caption = row.ObjDesc;
            const FSettings* fields = kindInfo(tab.def.listed).fields;
            tab.box->applyCaptions([fields](const QString& field) {
                // Without column settings for the listed kind, every caption becomes this
                // placeholder.
                return fields ? fields->FindCaption(field) : QStringLiteral("无");
            });
            if (auto* task = qobject_cast<boxes::TaskBox*>(tab.box)) {
                for (QComboBox* times : {task->cbo_sch_time, task->cbo_sch_nexttime})
                    InitSelectComboBox(times, QStringLiteral("sch"), QStringLiteral("time_format"));
            }
        }
        for (int k = 0; k < m_tabs.size(); ++k)
            SSTab1->setTabIcon(k, varnel_main::ImgList_Related.Picture(m_tabs[k].def.iconKey));
        // With no visible tab the whole control goes, and ShowRelated then runs no queries.
        SSTab1->setVisible(anyVisible);
    });
    m_settingUp = false;
}

void RelatedRecordsForm::ShowRelated() {
    // isHidden is true only after an explicit hide. A form that is not on screen yet therefore
    // still loads its records, which a test with isVisible would prevent.
    if (SSTab1->isHidden())
        return;
    SSTab1_Click();
}

void RelatedRecordsForm::Close_Adodc() {
    Guarded(tag(QStringLiteral("Err_Close_Adodc")), [&] { Adodc1->close(); });
}

// Counts first, then binds. initTab has its own guard, so a failed count is reported there and the
// active tab is still bound.
void RelatedRecordsForm::SSTab1_Click() {
    Guarded(tag(QStringLiteral("Err_SStab1_Click")), [&] {
        const int active = SSTab1->currentIndex();
        initTab(active);
        if (active < 0 || active >= m_tabs.size())
            return;
        bindTab(active);
    });
}

// Puts fresh counts on all visible tabs, not just the active one, and shows the controls of the
// active page only. An error in one count ends the loop, and the later tabs keep their old text.
void RelatedRecordsForm::initTab(int active) {
    Guarded(tag(QStringLiteral("Err_initTab")), [&] {
        const CurrentRecord current = currentRecord(m_def.owner);
        for (int k = 0; k < m_tabs.size(); ++k) {
            if (!SSTab1->isTabVisible(k))
                continue;
            Tab& tab = m_tabs[k];
            const related::Statement count =
                related::CountQuery(tab.def.listed, m_def.owner, current);
            zudaravadovuvi db;
            // The number shown is that of the rows returned, not a value read from a field.
            const auto rs = db.GetReadRs(count.sql, count.params);
            if (!rs)
                throw ComError(ComError::ProviderError, db.ErrMsg());
            SSTab1->setTabText(k, related::CountedCaption(tab.caption, rs->recordCount()));
            tab.grid->setVisible(k == active);
            tab.box->setVisible(k == active);
            // The button exists only if a contact tab was built with a mail page, and it follows
            // the visibility of that tab.
            if (cmd_con_sendmail && cmd_con_sendmail->parent() == tab.page)
                cmd_con_sendmail->setVisible(k == active);
        }
        // A newly bound list starts unarmed, so flags raised on the earlier rows have no effect on
        // it.
        m_flags.reset();
    });
}

// Each kind has one record object for the life of the form, reused for each row shown.
records::RecordBase& RelatedRecordsForm::recordOf(Kind kind) {
    switch (kind) {
    case Kind::Task:
        return m_task;
    case Kind::Contact:
        return m_contact;
    case Kind::Opportunity:
        return m_opportunity;
    case Kind::Document:
        return m_document;
    case Kind::Account:
        break;
    }
    return m_account;
}

void RelatedRecordsForm::bindTab(int t) {
    // Gives the shared Adodc1 the rows of this tab; the recordset may be read only after this.
    related::SetQuery(*this, m_tabs[t].def.listed);
    // Remains 0 for an empty list, so that the box shows an empty record and not that of the
    // previous list.
    qint32 id = 0;
    const auto& rs = Adodc1->recordset();
    if (rs->recordCount() > 0) {
        rs->moveFirst();
        id = currentId(t);
    }
    showRow(t, id);
}

QString RelatedRecordsForm::currentEmail() const {
    return currentRecord(m_def.owner).email;
}

// Loads one listed record into the tab's box through the record object of its kind. The member's
// e-mail is taken from the owner's current record, not from the listed row.
void RelatedRecordsForm::showRow(int t, qint32 id) {
    const related::RelatedTabDef& def = m_tabs[t].def;
    const QString email = currentEmail();
    // True only on a tab with a part caption and for an actual record; contacts and accounts are
    // the kinds that use it.
    const bool relation = !def.partCaption.isEmpty() && id != 0;
    switch (def.listed) {
    case Kind::Task:
        boxes::ShowTask(m_task, this, id, email);
        break;
    case Kind::Contact:
        boxes::ShowContact(m_contact, this, id, email, relation);
        break;
    case Kind::Opportunity:
        boxes::ShowOpportunity(m_opportunity, this, id, email);
        break;
    case Kind::Document:
        boxes::ShowDocument(m_document, this, id, email);
        break;
    case Kind::Account:
        boxes::ShowAccount(m_account, this, id, email, relation);
        break;
    }
}

// False before the first row, after the last one and on an empty list, where no field can be read.
bool RelatedRecordsForm::hasRow() const {
    const auto& rs = Adodc1->recordset();
    return !rs->bof() && !rs->eof();
}

// The recordset must stand on a row: bindTab moves to the first one beforehand.
qint32 RelatedRecordsForm::currentId(int t) const {
    return qint32(Adodc1->recordset()->field(kindInfo(m_tabs[t].def.listed).idColumn()).toLong());
}

void RelatedRecordsForm::gridInput(int t, related::GridInput input, int* keyCode) {
    // Indexed by the value of GridInput, so the order must follow that of its enumerators.
    static const char* const events[] = {"KeyDown", "MouseDown", "RowColChange"};
    // Only the active tab's grid shows rows: the hidden grids share its data control.
    if (t != SSTab1->currentIndex())
        return;
    listpages::ListGuarded(*Adodc1, gridTag(t, events[int(input)]), [&] {
        // A reference into m_flags: the assignment at the end arms the following events of this
        // kind until initTab resets the flags.
        int& flag = flagOf(m_flags, m_tabs[t].def.listed);
        const bool row = hasRow();
        const related::GridStep step = related::StepFor(input, flag, row);
        // Only KeyDown passes a key pointer; it is null for the other inputs. Writing 0 through it
        // tells the grid to drop the key.
        if (step.discardKey && keyCode)
            *keyCode = 0;
        // The row is shown before the flag is raised, so a failed load leaves the flag as it was.
        if (step.show)
            showRow(t, currentId(t));
        if (step.arm)
            flag = 1;
    });
}

void RelatedRecordsForm::gridHeadClick(int t, int column) {
    listpages::ListGuarded(*Adodc1, gridTag(t, "HeadClick"), [&] {
        const auto& rs = Adodc1->recordset();
        // The clicked column is used as a field index, so the grid's columns must keep the order
        // of the recordset's fields. NextSort also gets the present sort, which lets a repeated
        // click on one column give a different order.
        rs->setSort(related::NextSort(rs->sort(), rs->fieldName(column)));
    });
}

void RelatedRecordsForm::gridDblClick(int t) {
    listpages::ListGuarded(*Adodc1, gridTag(t, "DblClick"), [&] {
        // The condition comes from the owner's current record and this form's name; the clicked
        // row plays no part in it.
        const QString condition =
            related::JumpCondition(m_tabs[t].def.listed, Name(), currentRecord(m_def.owner));
        G_VIEW(view_mode::Record, m_tabs[t].def.jumpPage, condition, 0, TodayDate(), -1,
               g_SelectScope, g_SelectEmail);
    });
}

void RelatedRecordsForm::sendMail() {
    // Uses the plain guard, not ListGuarded: the condition is built from the owner's record, so
    // the button does not depend on the list being open.
    Guarded(tag(QStringLiteral("Err_cmd_con_sendmail_Click")), [&] {
        const QString condition =
            related::JumpCondition(Kind::Contact, Name(), currentRecord(m_def.owner));
        G_VIEW(view_mode::CopyCurrent, m_def.mailPage, condition, 0, TodayDate(), 0, g_SelectScope,
               g_SelectEmail);
    });
}

void RelatedRecordsForm::toggleZoom(int t) {
    Tab& tab = m_tabs[t];
    if (!tab.zoom || !tab.def.history)
        return;
    const related::HistoryBoxDef& h = *tab.def.history;
    // The label's text is the only record of the state: kZoomIn means that the history box is
    // small now. Any other way of changing the text would also change what the next click does.
    if (tab.zoom->text() == related::kZoomIn) {
        tab.history->setGeometry(boxRect(h.big));
        tab.zoom->setText(related::kZoomOut);
        // The enlarged history box must lie over the memo; going back to the small size raises the
        // memo again.
        tab.history->raise();
    } else if (tab.zoom->text() == related::kZoomOut) {
        tab.history->setGeometry(boxRect(h.small));
        tab.zoom->setText(related::kZoomIn);
        tab.memo->raise();
    }
}

void RelatedRecordsForm::openDocument() {
    // Does nothing on a form without a document tab.
    if (auto* doc = documentBox())
        ui::OpenAddress(ui::DocumentAddress(doc->txt_doc_path->text()), window());
}

void RelatedRecordsForm::setMemoHeight(Tab& tab, int twips) {
    if (!tab.memo || !tab.def.history)
        return;
    tab.memo->resize(tab.memo->width(), ui::twips(twips));
}

// A move over the page or the tab control means that the pointer has left the links and the memo.
// The links lose their highlight and the memo shrinks to its resting height, even if it still has
// the focus; a press opens it again.
void RelatedRecordsForm::tabMouseMove() {
    for (Tab& tab : m_tabs) {
        for (LinkLabel* link : {tab.zoom, tab.add}) {
            if (link)
                link->setNormal();
        }
        if (tab.def.history)
            setMemoHeight(tab, tab.def.history->memoHeight);
    }
}

// Returns false nearly everywhere, so the controls still handle their events themselves. Only the
// double click that opens a document is consumed.
bool RelatedRecordsForm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == SSTab1 && type == QEvent::MouseMove) {
        tabMouseMove();
        return false;
    }
    for (int t = 0; t < m_tabs.size(); ++t) {
        Tab& tab = m_tabs[t];
        if (watched == tab.page) {
            if (type == QEvent::MouseMove)
                tabMouseMove();
            return false;
        }
        if (tab.memo && tab.def.history &&
            (watched == tab.memo || watched == tab.memo->viewport())) {
            // Both a press and the focus open the memo, since a press on a memo that already has
            // the focus brings no FocusIn. It closes on the widget's own FocusOut, not on one from
            // the viewport.
            if (type == QEvent::MouseButtonPress || type == QEvent::FocusIn)
                setMemoHeight(tab, tab.def.history->memoOpenHeight);
            else if (type == QEvent::FocusOut && watched == tab.memo)
                setMemoHeight(tab, tab.def.history->memoHeight);
            return false;
        }
    }
    if (type == QEvent::MouseButtonDblClick) {
        if (auto* doc = documentBox();
            doc && (watched == doc->txt_doc_name || watched == doc->txt_doc_path)) {
            openDocument();
            // Stops the line edit from also selecting the word under the pointer.
            return true;
        }
    }
    if (type == QEvent::FocusIn) {
        QObject* target = watched;
        // In an editable combo the event can come from the inner line edit, while the pick
        // properties are on the combo, its parent.
        if (auto* edit = qobject_cast<QLineEdit*>(watched);
            edit && qobject_cast<QComboBox*>(edit->parent()))
            target = edit->parent();
        if (auto* combo = qobject_cast<QComboBox*>(target);
            combo && combo->property("pickObject").isValid())
            InitSelectComboBox(combo, combo->property("pickObject").toString(),
                               combo->property("pickName").toString());
    }
    return false;
}
