// The list form's rows: marks, the navigation the detail page uses, the follow star and the bulk
// operations on the marked rows.
#include "pages/common/listform.h"

#include "core/global.h"
#include "core/guarded.h"
#include "core/listgrid.h"
#include "pages/common/listguard.h"
#include "pages/common/listoperations.h"
#include "platform/db/recordset.h"
#include "platform/grid/adodc.h"
#include "platform/grid/cellcheckbox.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/seams.h"

#include <QComboBox>
#include <algorithm>

namespace listpages {

namespace {
bool offRows(const Recordset& rs) {
    return rs.bof() || rs.eof();
}
} // namespace

void ListForm::reloadKeepingRow() {
    m_kind.current().rowFollow = 0;
    // The refresh returns the columns to their defaults; they reach the grid once laid out.
    DataGrid::ColumnLayout layout(*dg_listall);
    const auto before = Adodc1->recordset();
    const bool onRow = before->isOpen() && !before->bof() && !before->eof();
    const Variant key = onRow ? before->field(0) : Variant();
    const QString sort = before->isOpen() ? before->sort() : QString();
    const QString filter = before->isOpen() ? before->filter() : QString();
    Adodc1->refresh(Adodc::OnFailure::Keep);
    const auto& rs = Adodc1->recordset();
    // The rows on screen stay those on screen: a filter in force stays in force.
    if (!filter.isEmpty())
        rs->setFilter(filter);
    if (!sort.isEmpty())
        rs->setSort(sort);
    if (!key.isNull()) {
        const std::vector<Variant> keys = rs->columnValues(0);
        const auto found = std::find_if(keys.begin(), keys.end(), [&](const Variant& k) {
            return !k.isNull() && k.toLong() == key.toLong();
        });
        if (found != keys.end())
            rs->setAbsolutePosition(int(found - keys.begin()) + 1);
    }
    SetDBgrid(*dg_listall, m_kind.kind);
}

void ListForm::SelectClicked(int index) {
    ListGuarded(*Adodc1, m_kind.tags.selectClick, [&] {
        m_kind.current().rowFollow = 0;
        // The rows on screen, also after a keyword search, whose condition is not the page's.
        CheckRecordSet(*Adodc1, m_kind.kind, index);
        reloadKeepingRow();
        chk_select->hide();
    });
}

void ListForm::ListRefresh(const QString& pStrCondition) {
    Guarded(m_kind.tags.listRefresh, [&] {
        Adodc1->setConnectionString(g_ConnString);
        m_kind.current().rowFollow = 0;
        const QString query = ListQuery(m_kind, pStrCondition);
        // The same list keeps the order the user sorted it in, so the detail page pages through
        // the rows as they were seen and its position matches them.
        const auto& before = Adodc1->recordset();
        const QString sort =
            before->isOpen() && Adodc1->recordSource() == query ? before->sort() : QString();
        setListSource(pStrCondition);
        Adodc1->refresh(Adodc::OnFailure::Keep);
        const auto& rs = Adodc1->recordset();
        if (!sort.isEmpty() && rs->recordCount() > 0) {
            rs->setSort(sort);
            rs->moveFirst();
        }
    });
}

int ListForm::rowOf(int column, qint64 id, int emailColumn, const QString& email, int from) const {
    const auto& rs = Adodc1->recordset();
    // Whole columns are read in one pass; a long list is not fetched row by row.
    const std::vector<Variant> ids = rs->columnValues(column);
    // An unknown member (an e-mail not recorded with the id) takes the first row of that id.
    const std::vector<Variant> emails =
        email.isEmpty() ? std::vector<Variant>() : rs->columnValues(emailColumn);
    for (size_t i = size_t(std::max(0, from)); i < ids.size(); ++i) {
        if (!ids[i].isNull() && ids[i].toLong() == id &&
            (email.isEmpty() || emails[i].str().compare(email, Qt::CaseInsensitive) == 0))
            return int(i);
    }
    return -1;
}

qint32 ListForm::ListFind(qint32 id, const QString& email) {
    qint32 found = 0;
    ListGuarded(*Adodc1, m_kind.tags.listFind, [&] {
        if (id <= 0)
            return;
        const auto& rs = Adodc1->recordset();
        if (rs->recordCount() < 1)
            return;
        const int from = rs->bof() || rs->eof() ? 0 : rs->absolutePosition() - 1;
        const int row = rowOf(rs->fieldIndex(m_kind.info().idColumn()), id,
                              rs->fieldIndex(m_kind.info().emailColumn()), email, from);
        if (row >= 0) {
            rs->setAbsolutePosition(row + 1);
            found = id;
            return;
        }
        rs->moveFirst();
        const Variant first = rs->field(m_kind.info().idColumn());
        found = first.isNull() ? 0 : first.toInt();
    });
    return found;
}

int ListForm::GetIndex() {
    int index = 0;
    ListGuarded(*Adodc1, m_kind.tags.getIndex, [&] {
        const auto& rs = Adodc1->recordset();
        index = rs->recordCount() <= 0 ? 0 : rs->absolutePosition();
    });
    return index;
}

int ListForm::GetListCount() {
    return ListOpened(*Adodc1) ? Adodc1->recordset()->recordCount() : 0;
}

void ListForm::follow(bool (*stays)(const Recordset&), void (Recordset::*move)()) {
    // A list that never opened has no rows to move over.
    if (!ListOpened(*Adodc1))
        return;
    Recordset& rs = *Adodc1->recordset();
    if (stays(rs))
        return;
    m_kind.current().rowFollow = 1;
    (rs.*move)();
}

void ListForm::MoveFirst() {
    follow(offRows, &Recordset::moveFirst);
}

void ListForm::MoveEnd() {
    follow(offRows, &Recordset::moveLast);
}

void ListForm::MoveNext() {
    follow([](const Recordset& rs) { return rs.eof(); }, &Recordset::moveNext);
}

void ListForm::MovePrevious() {
    follow([](const Recordset& rs) { return rs.bof(); }, &Recordset::movePrevious);
}

void ListForm::Close_Adodc() {
    Guarded(m_kind.tags.closeAdodc, [&] {
        chk_select->hide();
        Adodc1->close();
    });
}

void ListForm::Edit_Star(int pMyCheck) {
    const auto& rs = Adodc1->recordset();
    const bool stored = ListGuarded(*Adodc1, m_kind.tags.editStar, [&] {
        if (rs->recordCount() > 0 && !rs->bof() && !rs->eof()) {
            rs->setField(m_kind.column("my_check"), pMyCheck != 0);
            rs->update();
        }
    });
    if (stored)
        setStar(pMyCheck);
    else
        rs->cancelUpdate(); // not tried again on leaving the row
}

void ListForm::OperationChosen(int itemData) {
    ListGuarded(*Adodc1, m_kind.tags.operations, [&] {
        const auto marked = MarkedRecords(m_kind, *Adodc1);
        if (marked->recordCount() == 0) {
            ui::message(kNothingMarked, ui::Icon::Information, ui::Buttons::Ok, ui::defaultTitle(),
                        this);
            return;
        }
        runOperation(itemData, *marked);
    });
    Cbo_Operation->setCurrentIndex(-1);
}

void ListForm::runOperation(int itemData, Recordset& marked) {
    switch (itemData) {
    case StarMarked:
    case UnstarMarked:
        m_kind.current().rowFollow = 0;
        StarRecordSet(*Adodc1, m_kind.kind, itemData == StarMarked);
        reloadKeepingRow();
        chk_select->hide();
        break;
    case ExportCsv:
    case ExportRevenue:
        ExportMarked(m_kind, marked, itemData == ExportRevenue, this);
        break;
    default:
        break;
    }
}

} // namespace listpages
