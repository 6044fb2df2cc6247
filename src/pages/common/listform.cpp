#include "pages/common/listform.h"

#include "core/dialogparts.h"

#include "core/dispatcher.h"
#include "core/global.h"
#include "core/guarded.h"
#include "core/imagelist.h"
#include "core/listgrid.h"
#include "core/pagehistory.h"
#include "core/pageregistry.h"
#include "core/progress.h"
#include "pages/common/leftpane.h"
#include "pages/common/linklabel.h"
#include "pages/common/listguard.h"
#include "pages/common/listoperations.h"
#include "pages/common/lowerarea.h"
#include "pages/common/topbar.h"
#include "platform/db/recordset.h"
#include "platform/grid/adodc.h"
#include "platform/grid/cellcheckbox.h"
#include "platform/grid/datagrid.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace listpages {

namespace {

// Places of the controls in pixels: the form is measured in pixels.
QLabel* label(QWidget* parent, const QString& name, const QString& text, int l, int t, int w,
              int h) {
    auto* lbl = new QLabel(text, parent);
    lbl->setObjectName(name);
    lbl->setGeometry(l, t, w, h);
    lbl->hide();
    return lbl;
}

constexpr int kFullGridLeft = 16, kFullGridWidth = 797;
constexpr int kSideGridLeft = 295, kSideGridWidth = 524;
constexpr int kSelectLinkStep = 40, kSelectLinkOffset = 50;

} // namespace

ListForm::ListForm(QWidget* parent, const ListKind& kind)
    : PageWidget<ListViewForm>(parent, kind.forms().list, 12600, 4410)
    , m_kind(kind) {
    setPageLook(this);

    Adodc1 = new Adodc(this);
    // The left pane counts the members of every listed row: their e-mails come with the rows.
    Adodc1->setKeptColumn(m_kind.info().emailColumn());
    Adodc1->setReading(m_kind.reading);
    Adodc1->setObjectName(QStringLiteral("Adodc1"));

    lbl_StatInfo =
        label(this, QStringLiteral("lbl_StatInfo"), QStringLiteral("统计信息"), 15, 7, 153, 17);
    lv_listall = new QTreeWidget(this);
    lv_listall->setObjectName(QStringLiteral("lv_listall"));
    lv_listall->setGeometry(16, 29, 265, 220);
    lv_listall->setRootIsDecorated(false);
    lv_listall->setUniformRowHeights(true);
    lv_listall->setSelectionMode(QAbstractItemView::SingleSelection);
    lv_listall->hide();
    connect(lv_listall, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        StatRowClicked(lv_listall->indexOfTopLevelItem(item));
    });

    Lbl_select_label =
        label(this, kind.names.selectLabel, QStringLiteral("选择："), 293, 6, 42, 17);
    const QString selectTexts[] = {QStringLiteral("全部"), QStringLiteral("取消"),
                                   QStringLiteral("反选")};
    for (int i = 0; i < 3; ++i) {
        lbl_select[i] = new LinkLabel(QStringLiteral("lbl_select_%1").arg(i), selectTexts[i], this);
        lbl_select[i]->setGeometry(339 + i * kSelectLinkStep, 6, 36, 17);
        lbl_select[i]->hide();
        connect(lbl_select[i], &LinkLabel::clicked, this, [this, i] { SelectClicked(i); });
    }

    Cbo_Operation = new QComboBox(this);
    Cbo_Operation->setObjectName(QStringLiteral("Cbo_Operation"));
    Cbo_Operation->setGeometry(636, 2, 182, 21);
    Cbo_Operation->setPlaceholderText(kOperationPrompt);
    Cbo_Operation->installEventFilter(this);
    Cbo_Operation->hide();
    connect(Cbo_Operation, &QComboBox::activated, this,
            [this](int index) { OperationChosen(Cbo_Operation->itemData(index).toInt()); });

    dg_listall = new DataGrid(this);
    dg_listall->setObjectName(QStringLiteral("dg_listall"));
    dg_listall->setGeometry(297, 31, 524, 220);
    dg_listall->setDataSource(Adodc1);
    dg_listall->hide();
    StoreGridWidths(*dg_listall, kind.kind);
    connect(dg_listall, &DataGrid::keyDown, this, [this](int* key) { keyDown(key); });
    connect(dg_listall, &DataGrid::mouseDown, this, [this] { mouseDown(); });
    connect(dg_listall, &DataGrid::dblClick, this, [this] { dblClick(); });
    connect(dg_listall, &DataGrid::headClick, this, [this](int column) { headClick(column); });
    connect(dg_listall, &DataGrid::rowColChange, this, [this] { rowColChange(); });
    // A fresh list's current cell is the first row's mark cell (the first column shown), so a
    // click there changes no cell and raises no row/column change: a press on a mark cell places
    // the check box itself, and every row's mark cell, the first included, behaves the same.
    connect(dg_listall, &DataGrid::pressed, this, [this](const QModelIndex& index) {
        if (index.column() == 1)
            rowColChange();
    });
    connect(Adodc1, &Adodc::moveComplete, this, [this] { moveComplete(); });

    // The row mark's box: it hides by itself whenever the list is bound, sorted or scrolled, or the
    // form hidden, so it never stands over another row than the one it was placed on.
    chk_select = new CellCheckBox(dg_listall, this);
    chk_select->setObjectName(QStringLiteral("chk_select"));
    chk_select->setGeometry(257, 6, 14, 17);
    QFont big = pageFont();
    big.setPointSizeF(11.25);
    chk_select->setFont(big);
    chk_select->hide();
    connect(chk_select, &QCheckBox::clicked, this, [this](bool on) { checkBoxClicked(on); });

    img_kind = label(this, kind.names.icon, QString(), 16, 260, 20, 20);
    static const ImageList icons{"toolbar", 20, 20};
    img_kind->setPixmap(icons.Pixmap(kind.iconKey));
    img_kind->setScaledContents(true);
    lbl_caption = label(this, kind.names.caption, QString(), 40, 265, 64, 17);
    txt_current = new QLineEdit(this);
    txt_current->setObjectName(kind.names.currentName);
    txt_current->setGeometry(109, 265, 300, 18);
    txt_current->setFrame(false);
    txt_current->setReadOnly(true);
    txt_current->hide();
    lbl_detail = new LinkLabel(kind.names.detailLink, QStringLiteral("基本信息"), this);
    lbl_detail->setGeometry(680, 265, 61, 17);
    lbl_detail->hide();
    connect(lbl_detail, &LinkLabel::clicked, this, [this] { DetailLinkClicked(); });
    lbl_related = new LinkLabel(kind.names.relatedLink, QStringLiteral("相关信息"), this);
    lbl_related->setGeometry(759, 265, 57, 17);
    lbl_related->hide();
    connect(lbl_related, &LinkLabel::clicked, this, [this] { RelatedLinkClicked(); });
}

ListForm::~ListForm() {
    // The data control goes with the form; its grid must not follow it while both are torn down.
    dg_listall->setDataSource(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Showing

void ListForm::FirstShow() {
    Guarded(m_kind.tags.showForm, [&] {
        Lbl_select_label->show();
        for (LinkLabel* l : lbl_select)
            l->show();
        if (m_kind.operations)
            Cbo_Operation->show();
        dg_listall->show();
        img_kind->show();
        if (m_kind.captionAlways)
            lbl_caption->show();
        InitInterface();
    });
}

void ListForm::EveryShow() {
    Guarded(m_kind.tags.showForm, [&] {
        const bool full = g_PageNo == m_kind.allPage;
        const int gridLeft = full ? kFullGridLeft : kSideGridLeft;
        dg_listall->setGeometry(gridLeft, dg_listall->y(), full ? kFullGridWidth : kSideGridWidth,
                                dg_listall->height());
        Lbl_select_label->move(gridLeft, Lbl_select_label->y());
        for (int i = 0; i < 3; ++i)
            lbl_select[i]->move(gridLeft + kSelectLinkOffset + i * kSelectLinkStep,
                                lbl_select[i]->y());
        if (full) {
            Cbo_Operation->move(633, Cbo_Operation->y());
            lbl_StatInfo->hide();
            lv_listall->hide();
        } else {
            lbl_StatInfo->show();
            lv_listall->show();
        }
    });
}

void ListForm::InitInterface() {
    Guarded(m_kind.tags.initInterface, [&] {
        lbl_caption->setText(m_kind.displayName ? *m_kind.displayName : QString());
        Cbo_Operation->clear();
        const QStringList items = operationItems();
        for (int i = 0; i < items.size(); ++i)
            Cbo_Operation->addItem(items[i], i);
        Cbo_Operation->setCurrentIndex(-1); // shows the prompt
    });
}

// ---------------------------------------------------------------------------------------------
// Page entry and binding

void ListForm::View(int pPageNo, const QString& pStrCondition, int, const QDateTime&,
                    int pRelatedPage, int pSelectScope, const QString& pEmail) {
    Guarded(m_kind.tags.view, [&] {
        SetList(pPageNo, pSelectScope, pEmail);
        m_kind.current().rowFollow = 0;
        if (!SetQuery(pStrCondition))
            return; // reported; the list and its record stay as they were
        if (!m_kind.statPage(pPageNo))
            countEveryRecord(pStrCondition);
        const auto& rs = Adodc1->recordset();
        if (rs->isOpen() && rs->recordCount() > 0)
            rs->moveFirst();
        ShowDetailOrRelated(pRelatedPage);
    });
}

void ListForm::countEveryRecord(const QString& condition) {
    Guarded(m_kind.tags.setList, [&] {
        // Without a condition the list just read holds every record: its rows are counted
        // instead of the table.
        if (LeftPaneForm* left = leftPane())
            left->Set_NameList(g_PageNo,
                               condition.trimmed().isEmpty() ? Adodc1->recordset().get() : nullptr);
    });
}

bool ListForm::SetQuery(const QString& pStrCondition) {
    return Guarded(m_kind.tags.setQuery, [&] {
        Adodc1->setConnectionString(g_ConnString);
        m_kind.current().rowFollow = 0;
        ProgressRun progress(m_kind.queryProgress ? 10 : 0);
        progress.step(3);
        // The refresh returns the columns to their defaults; they reach the grid once laid out.
        DataGrid::ColumnLayout layout(*dg_listall);
        // Marks belong to the list on screen: a new list starts with none. They are cleared
        // before the one refresh the list needs.
        ClearMarks(*Connection::open(g_ConnString), m_kind.kind);
        // Bound once the marks are cleared: a list that cannot be read leaves the one shown,
        // with the source it was read with.
        setListSource(pStrCondition);
        Adodc1->refresh(Adodc::OnFailure::Keep);
        onListBound();
        progress.step(6);
        const auto& rs = Adodc1->recordset();
        if (rs->recordCount() > 0) {
            rs->moveFirst();
            readCurrentRow();
        } else {
            m_kind.current().id = 0;
            m_kind.current().name.clear();
            m_kind.current().email.clear();
            onCurrentRecord(nullptr);
        }
        SetDBgrid(*dg_listall, m_kind.kind);
        progress.step(9);
        progress.step(10);
    });
}

void ListForm::setListSource(const QString& condition) {
    // The rows on screen are read by key from the unconditioned list: a costly condition (a
    // follow-up subquery, a keyword search) runs once per list, not again for the first screen.
    Adodc1->setRecordSource(ListQuery(m_kind, condition), ListQuery(m_kind, QString()));
}

void ListForm::readCurrentRow() {
    const auto& rs = Adodc1->recordset();
    const Variant id = rs->field(m_kind.info().idColumn());
    const QString email = rs->field(m_kind.info().emailColumn()).str();
    const QString name = rs->field(m_kind.nameColumn).str();
    m_kind.current().id = id.isNull() ? 0 : id.toInt();
    m_kind.current().email = email;
    m_kind.current().name = name;
    onCurrentRecord(rs.get());
}

void ListForm::onCurrentRecord(const Recordset*) {}

QStringList ListForm::operationItems() const {
    return BaseOperationItems(m_kind);
}

// ---------------------------------------------------------------------------------------------
// The lower area

void ListForm::hideForm(FormId id) {
    if (PageForm* form = pageForms().existing(id)) {
        form->Hide();
        form->bShown = false;
    }
}

bool ListForm::showDetail(double left, double top) {
    PageForm* form = pageForms().form(m_kind.forms().detail);
    auto* pane = dynamic_cast<RecordDetailPane*>(form);
    if (!pane)
        return true; // the kind's detail form is not built
    form->Move(left, top);
    form->ShowForm();
    return pane->ShowRecord(m_kind.current().id, m_kind.current().email);
}

void ListForm::shownInDetail() {
    const auto& rs = Adodc1->recordset();
    m_shownList = rs;
    m_shownRow = rs->bookmark();
    m_shownId = m_kind.current().id;
    m_shownEmail = m_kind.current().email;
}

void ListForm::backToShownRecord(const QString& tag) {
    // The detail form kept the record it showed, as a row or a record that could not be read
    // leaves it: the list's current row, the current record and the star are that record's
    // again, as the form's position says. In the list it was shown from, its row was read
    // then; a list read since is searched.
    const auto& rs = Adodc1->recordset();
    if (m_shownId == 0 || !ListOpened(*Adodc1))
        return;
    const bool wasShowing = std::exchange(m_showing, true); // the move shows nothing again
    Guarded(tag, [&] {
        if (m_shownList.lock() == rs) {
            rs->setBookmark(m_shownRow);
        } else {
            const int row = rowOf(rs->fieldIndex(m_kind.info().idColumn()), m_shownId,
                                  rs->fieldIndex(m_kind.info().emailColumn()), m_shownEmail, 0);
            if (row < 0)
                return;
            rs->setAbsolutePosition(row + 1);
        }
        readCurrentRow();
        setStar(rs->field(m_kind.column("my_check")).toBool() ? -1 : 0);
        rememberRecord();
    });
    m_showing = wasShowing;
}

void ListForm::showRelated(double left, double top) {
    PageForm* form = pageForms().form(m_kind.forms().related);
    auto* pane = dynamic_cast<RelatedRecordsPane*>(form);
    if (!pane)
        return;
    form->Move(left, top);
    form->ShowForm();
    pane->ShowRelated();
}

void ListForm::rememberRecord() {
    g_History.c_RecordID = m_kind.current().id;
    g_History.c_RecordEmail = m_kind.current().email;
    g_History.Update();
}

void ListForm::setStar(int value) {
    if (TopBarForm* top = topBar())
        top->Change_Star(value);
}

void ListForm::ShowDetailOrRelated(int pRelatedPage) {
    const bool wasShowing = std::exchange(m_showing, true);
    bool shown = true;
    const bool done = ListGuarded(*Adodc1, m_kind.tags.showDetailOrRelated, [&] {
        const auto& rs = Adodc1->recordset();
        const bool offRows = rs->bof() || rs->eof();
        if (rs->recordCount() < 1 || (m_kind.endsLeaveNoRecord && offRows)) {
            m_kind.current().id = 0;
            m_kind.current().name.clear();
            if (m_kind.endsLeaveNoRecord)
                m_kind.current().email.clear();
            onCurrentRecord(nullptr);
            m_shownId = 0;
            hideForm(m_kind.forms().detail);
            hideForm(m_kind.forms().related);
            lbl_detail->hide();
            lbl_related->hide();
            txt_current->hide();
        } else {
            if (rs->eof())
                rs->moveLast();
            else if (rs->bof())
                rs->moveFirst();
            readCurrentRow();
            setStar(rs->field(m_kind.column("my_check")).toBool() ? -1 : 0);
            txt_current->setText(m_kind.current().name);
            lbl_detail->show();
            lbl_related->show();
            lbl_caption->show();
            g_RelatedPage = pRelatedPage == 1 ? 1 : 0;
            if (g_RelatedPage == 0) {
                shown = showDetail(g_LowL, g_LowT);
                if (shown)
                    shownInDetail();
                hideForm(m_kind.forms().related);
                txt_current->hide();
            } else {
                showRelated(g_LowL, g_LowT);
                hideForm(m_kind.forms().detail);
                txt_current->show();
            }
        }
        rememberRecord();
    });
    m_showing = wasShowing;
    if ((!done || !shown) && g_RelatedPage == 0)
        backToShownRecord(m_kind.tags.showDetailOrRelated);
}

void ListForm::ShowDetailAndRelated() {
    const bool wasShowing = std::exchange(m_showing, true);
    bool shown = true;
    const bool done = ListGuarded(*Adodc1, m_kind.tags.showDetailAndRelated, [&] {
        const auto& rs = Adodc1->recordset();
        if (rs->recordCount() < 1) {
            m_kind.current().id = 0;
            m_kind.current().name.clear();
            m_kind.current().email.clear();
            onCurrentRecord(nullptr);
            m_shownId = 0;
            showDetail(g_MainL, g_MainT);
            hideForm(m_kind.forms().related);
        } else {
            if (m_kind.endsLeaveNoRecord && (rs->bof() || rs->eof()))
                rs->moveFirst();
            else if (rs->eof())
                rs->moveLast();
            else if (rs->bof())
                rs->moveFirst();
            readCurrentRow();
            setStar(rs->field(m_kind.column("my_check")).toBool() ? -1 : 0);
            // A record that could not be read leaves the related records of the one shown.
            shown = showDetail(g_MainL, g_MainT);
            if (shown) {
                shownInDetail();
                showRelated(g_LowL, g_LowT);
            }
        }
        rememberRecord();
    });
    m_showing = wasShowing;
    if (!done || !shown)
        backToShownRecord(m_kind.tags.showDetailAndRelated);
}

void ListForm::DetailLinkClicked() {
    Guarded(m_kind.tags.detailClick, [&] {
        g_RelatedPage = 0;
        g_History.c_RelatedPage = 0;
        g_History.Update();
        showDetail(g_LowL, g_LowT);
        txt_current->hide();
        hideForm(m_kind.forms().related);
    });
}

void ListForm::RelatedLinkClicked() {
    Guarded(m_kind.tags.relatedClick, [&] {
        g_RelatedPage = 1;
        g_History.c_RelatedPage = 1;
        g_History.Update();
        showRelated(g_LowL, g_LowT);
        txt_current->setText(m_kind.current().name);
        txt_current->show();
        hideForm(m_kind.forms().detail);
    });
}

// ---------------------------------------------------------------------------------------------
// Grid events

void ListForm::moveComplete() {
    // A display of the row moves the list itself (back onto a row); it shows that row already.
    if (m_kind.current().rowFollow != 1 || m_showing)
        return;
    ListGuarded(*Adodc1, m_kind.tags.moveComplete, [&] {
        if (g_PageNo == m_kind.detailPage)
            ShowDetailAndRelated();
        else if (m_kind.isListPage(g_PageNo))
            ShowDetailOrRelated(g_RelatedPage);
    });
}

void ListForm::keyDown(int* keyCode) {
    ListGuarded(*Adodc1, m_kind.tags.keyDown, [&] {
        const auto& rs = Adodc1->recordset();
        if (rs->bof() || rs->eof())
            *keyCode = 0;
        if (m_kind.current().rowFollow != 1)
            ShowDetailOrRelated(g_RelatedPage);
        m_kind.current().rowFollow = 1;
    });
}

void ListForm::mouseDown() {
    ListGuarded(*Adodc1, m_kind.tags.mouseDown, [&] {
        if (m_kind.current().rowFollow != 1)
            ShowDetailOrRelated(g_RelatedPage);
        m_kind.current().rowFollow = 1;
    });
}

void ListForm::dblClick() {
    ListGuarded(*Adodc1, m_kind.tags.dblClick, [&] {
        const auto& rs = Adodc1->recordset();
        if (rs->recordCount() < 1) {
            openDetailPage(
                view_mode::Show,
                QStringLiteral(" WHERE ") + m_kind.info().idColumn() + QStringLiteral(" = -1"), 0);
            return;
        }
        openDetailPage(view_mode::Record, ConditionOfRecordSource(Adodc1->recordSource()),
                       m_kind.current().id);
    });
}

void ListForm::openDetailPage(int mode, const QString& condition, qint32 id) {
    G_VIEW(mode, m_kind.detailPage, condition, id, TodayDate(), 0, g_SelectScope, g_SelectEmail);
}

void ListForm::headClick(int column) {
    ListGuarded(*Adodc1, m_kind.tags.headClick, [&] {
        const auto& rs = Adodc1->recordset();
        const QString name = rs->fieldName(column);
        const QString sort = rs->sort();
        const bool ascending = sort.trimmed().isEmpty() || !sort.contains(QLatin1String(" ASC"));
        rs->setSort(name + (ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
        // The current row stays current at its new place, which the detail form shows.
        PageForm* detail = pageForms().existing(m_kind.forms().detail);
        if (auto* pane = dynamic_cast<RecordDetailPane*>(detail); pane && detail->bShown)
            pane->ShowPosition();
    });
}

void ListForm::rowColChange() {
    if (m_kind.current().rowFollow != 1)
        return;
    ListGuarded(*Adodc1, m_kind.tags.rowColChange, [&] {
        const auto& rs = Adodc1->recordset();
        const int row = dg_listall->currentRow();
        if (row < 0 || rs->recordCount() <= 0)
            return;
        if (dg_listall->currentColumn() == 1)
            chk_select->showOver(row, 1, rs->field(m_kind.column("check")).toBool());
        else
            chk_select->hide();
    });
}

void ListForm::checkBoxClicked(bool checked) {
    const auto& rs = Adodc1->recordset();
    const bool stored = ListGuarded(*Adodc1, m_kind.tags.chkSelectClick, [&] {
        // The mark goes to the row the box is drawn on, which a move without the row follow may
        // have left as the list's current row.
        if (!chk_select->makeRowCurrent())
            return;
        rs->setField(m_kind.column("check"), checked);
        rs->update();
    });
    if (!stored) {
        // A mark that was not stored does not show, nor is it tried again on leaving the row.
        rs->cancelUpdate();
        chk_select->setChecked(!checked);
    }
}

bool ListForm::eventFilter(QObject* watched, QEvent* event) {
    // Operations are chosen with the mouse; keys neither move nor choose.
    if (watched == Cbo_Operation && event->type() == QEvent::KeyPress)
        return true;
    return PageWidget<ListViewForm>::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------

TopBarForm* ListForm::topBar() const {
    return dynamic_cast<TopBarForm*>(pageForms().form(m_kind.forms().top));
}

LeftPaneForm* ListForm::leftPane() const {
    return dynamic_cast<LeftPaneForm*>(pageForms().form(m_kind.forms().left));
}

} // namespace listpages
