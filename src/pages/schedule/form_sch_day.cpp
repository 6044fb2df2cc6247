#include "pages/schedule/form_sch_day.h"

#include "core/dispatcher.h"
#include "core/global.h"
#include "core/guarded.h"
#include "core/listgrid.h"
#include "core/pagehistory.h"
#include "core/pageregistry.h"
#include "pages/common/detailform.h"
#include "pages/common/linklabel.h"
#include "pages/common/listguard.h"
#include "pages/schedule/form_sch_left.h"
#include "pages/schedule/form_sch_top.h"
#include "pages/schedule/schkind.h"
#include "pages/schedule/schoperations.h"
#include "platform/db/recordset.h"
#include "platform/grid/adodc.h"
#include "platform/grid/datagrid.h"

#include <QLabel>
#include <QRadioButton>
#include <cmath>

namespace {

const QString kFilterTag = QStringLiteral("Schedule  Err_Opt_Filter_Click");

// The recordset filter of a filter kind; none for all items.
QString filterOf(int kind) {
    if (kind == 1)
        return QStringLiteral("tas_closed = 0");
    if (kind == 2)
        return QStringLiteral("tas_closed = 1");
    return {};
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, int l, int w) {
    auto* lbl = new QLabel(text, parent);
    lbl->setObjectName(name);
    lbl->setGeometry(l, 6, w, 17);
    lbl->hide();
    return lbl;
}

} // namespace

form_sch_day::form_sch_day(QWidget* parent)
    : ListForm(parent, ScheduleListKind()) {
    lbl_fee = label(this, QStringLiteral("lbl_fee"), QStringLiteral("费用小计："), 216, 70);
    lbl_day_outlay = label(this, QStringLiteral("lbl_day_outlay"), QString(), 286, 90);
    QFont italic = lbl_day_outlay->font();
    italic.setItalic(true);
    lbl_day_outlay->setFont(italic);
    lbl_filter = label(this, QStringLiteral("lbl_filter"), QStringLiteral("显示"), 392, 30);
    // Left to right: all, done, open.
    const struct {
        const char* text;
        int left, width;
    } options[] = {{"全部", 424, 52}, {"未完成", 532, 68}, {"完成", 478, 52}};
    for (int i = 0; i < 3; ++i) {
        auto* opt = new QRadioButton(QString::fromUtf8(options[i].text), this);
        opt->setObjectName(QStringLiteral("Opt_Filter_%1").arg(i));
        opt->setGeometry(options[i].left, 4, options[i].width, 20);
        opt->hide();
        connect(opt, &QRadioButton::clicked, this, [this, i] { FilterChosen(i); });
        Opt_Filter[i] = opt;
    }
    Opt_Filter[0]->setChecked(true);
    // The select links keep their colours under the mouse.
    for (LinkLabel* link : lbl_select)
        link->setHoverColors(link->normalColors());
}

form_sch_left* form_sch_day::left() const {
    return dynamic_cast<form_sch_left*>(pageForms().form(FormId::form_sch_left));
}

void form_sch_day::FirstShow() {
    ListForm::FirstShow();
    lbl_filter->show();
    for (QRadioButton* opt : Opt_Filter)
        opt->show();
    lbl_caption->show();
    lbl_fee->show();
    lbl_day_outlay->show();
}

// ---------------------------------------------------------------------------------------------
// Page entry and binding

void form_sch_day::View(int, const QString& pStrCondition, int pRecordID, const QDateTime& pDate,
                        int pRelatedPage, int, const QString&) {
    View(pStrCondition, pRecordID, pDate, pRelatedPage);
}

void form_sch_day::View(const QString& pStrCondition, int pRecordID, const QDateTime& pDate,
                        int pRelatedPage) {
    Guarded(kind().tags.view, [&] {
        if (form_sch_left* pane = left()) {
            pane->Set_NameList(g_PageNo);
            pane->SetCalendarDate(pDate.date());
        }
        if (auto* top = dynamic_cast<form_sch_top*>(pageForms().form(FormId::form_sch_top)))
            top->InitInterface();
        kind().current().rowFollow = 0;
        g_SchFilter = 0;
        if (!SetQuery(pStrCondition))
            return; // reported; the list and its item stay as they were
        const auto& rs = Adodc1->recordset();
        if (rs->recordCount() > 0 && !rs->bof() && !rs->eof()) {
            rs->moveFirst();
            if (pRecordID > 0) {
                // The item of the member the history names (ids are member-local); not listed:
                // the list stands past its end and the page has no current item.
                const QString email = TargetEmail(pRecordID, kind().current(), g_History);
                const int idColumn = rs->fieldIndex(kind().info().idColumn());
                const int emailColumn = rs->fieldIndex(kind().info().emailColumn());
                int found = -1;
                for (int row = 0; row < rs->recordCount() && found < 0; ++row) {
                    const Variant id = rs->value(row, idColumn);
                    if (!id.isNull() && id.toLong() == pRecordID &&
                        (email.isEmpty() ||
                         rs->value(row, emailColumn).str().compare(email, Qt::CaseInsensitive) ==
                             0))
                        found = row;
                }
                if (found >= 0) {
                    rs->setAbsolutePosition(found + 1);
                } else {
                    rs->moveLast();
                    rs->moveNext();
                }
            }
        }
        ShowDetailOrRelated(pRelatedPage);
    });
}

void form_sch_day::onListBound() {
    applyFilter();
}

void form_sch_day::applyFilter() {
    const auto& rs = Adodc1->recordset();
    const QString filter = filterOf(g_SchFilter);
    if (filter.isEmpty())
        g_SchFilter = 0;
    rs->setFilter(QString());
    if (!filter.isEmpty())
        rs->setFilter(filter);
    ShowFilter(Opt_Filter, g_SchFilter);
    // The subtotal sums what the list shows, so it follows every filter change.
    lbl_day_outlay->setText(OutlayText(DayOutlay()));
}

void form_sch_day::ShowFilter(QRadioButton* const (&options)[3], int filter) {
    options[filter >= 0 && filter < 3 ? filter : 0]->setChecked(true);
}

qint64 form_sch_day::DayOutlay() const {
    const auto& rs = Adodc1->recordset();
    if (!rs->isOpen() || rs->recordCount() <= 0)
        return 0;
    const int againColumn = rs->fieldIndex(QStringLiteral("tas_again"));
    const int outlayColumn = rs->fieldIndex(QStringLiteral("tas_outlay"));
    // A day's rows are few: read row by row (by key), not by running the list's query again.
    qint64 sum = 0;
    for (int row = 0; row < rs->recordCount(); ++row) {
        // A repeating item (or one whose repetition is unknown) is not a cost of this day alone.
        const Variant again = rs->value(row, againColumn);
        const Variant outlay = rs->value(row, outlayColumn);
        if (again.isNull() || again.toLong() != 0 || outlay.isNull())
            continue;
        sum += std::llround(outlay.toDouble() * 10000.0);
    }
    return sum;
}

QString form_sch_day::OutlayText(qint64 tenThousandths) {
    const bool negative = tenThousandths < 0;
    const qint64 v = negative ? -tenThousandths : tenThousandths;
    QString text = QString::number(v / 10000);
    qint64 fraction = v % 10000;
    if (fraction != 0) {
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += u'.' + digits;
    }
    return negative ? u'-' + text : text;
}

// ---------------------------------------------------------------------------------------------
// Filter, operations, detail page

void form_sch_day::FilterChosen(int index) {
    // A list that never opened takes the choice when it is next read.
    g_SchFilter = index;
    listpages::ListGuarded(*Adodc1, kFilterTag, [&] {
        // A new filter starts with no marks; the list is read afresh and laid out again, its
        // columns reaching the grid once.
        {
            DataGrid::ColumnLayout layout(*dg_listall);
            UnCheckAll(*Adodc1, kind().kind);
            SetDBgrid(*dg_listall, kind().kind);
        }
        if (index == 1 || index == 2) {
            applyFilter();
        } else {
            SetQuery(g_History.c_StrCondition);
        }
        ShowDetailOrRelated(g_RelatedPage);
    });
    ShowFilter(Opt_Filter, index);
}

QStringList form_sch_day::operationItems() const {
    return schedule::OperationItems();
}

void form_sch_day::runOperation(int itemData, Recordset& marked) {
    std::vector<qint64> ids;
    for (const Variant& key : marked.columnValues(0)) {
        if (!key.isNull())
            ids.push_back(key.toLong());
    }
    schedule::OpenLinkedRecords(itemData, ids);
}

void form_sch_day::openDetailPage(int mode, const QString& condition, qint32 id) {
    // The item page of the calendar's day; its lower area shows the related records.
    const QDate day = left() ? left()->CalendarDate() : TodayDate().date();
    G_VIEW(mode, kind().detailPage, condition, id, QDateTime(day, QTime(0, 0), Qt::UTC), -1,
           g_SelectScope, g_SelectEmail);
}
