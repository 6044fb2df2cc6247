#pragma once

#include "core/global.h"
#include "core/progress.h"
#include "pages/common/boxes/accountbox.h"
#include "pages/common/boxes/contactbox.h"
#include "pages/common/boxes/documentbox.h"
#include "pages/common/boxes/opportunitybox.h"
#include "pages/common/boxes/showrecord.h"
#include "pages/common/boxes/taskbox.h"
#include "pages/common/relatedgrids.h"
#include "platform/db/connection.h"
#include "platform/grid/adodc.h"
#include "platform/grid/datagrid.h"
#include "records/recordbase.h"
#include "support/fakes.h"
#include "support/qt_printers.h"
#include "support/rows.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

// Two members whose records share ids: the member e-mails of every test.
inline const QString kAnna = QStringLiteral("anna@team.example");
inline const QString kBob = QStringLiteral("o'brien@team.example"); // an apostrophe on purpose

// A copy of the supplied team database with rows of the test's own, today fixed at
// 2007-04-11 10:00 (a Wednesday), dialogs faked and progress reports recorded.
class RecordsTest : public ::testing::Test {
protected:
    RecordsTest()
        : clock(QDateTime(QDate(2007, 4, 11), QTime(10, 0), Qt::UTC))
        , conn(Connection::open(db.path())) {
        g_OppCaption = QStringLiteral("项目");
        m_oldDisplay = progressDisplay();
        setProgressDisplay(&m_recorder);
    }
    ~RecordsTest() override { setProgressDisplay(m_oldDisplay); }

    void exec(const QString& sql, const Params& params = {}) { conn->execute(sql, params); }
    qint64 count(const QString& sql) { return conn->scalar(sql).toLong(); }

    void insert(const QString& table, const QList<std::pair<const char*, Variant>>& values) {
        insertRow(*conn, table, values);
    }
    void link(const QString& table, const char* first, int firstId, const char* second,
              int secondId, const QString& email) {
        insert(table, {{"e_email", email}, {first, firstId}, {second, secondId}});
    }

    // The tags of the error reports shown so far, in order.
    QStringList reportTags() const { return dialogs.reportTags(); }

    TeamDbFixture db;
    FakeDialogs dialogs;
    FixedClock clock;
    std::shared_ptr<Connection> conn;
    QList<std::pair<int, int>> progress;

private:
    // Records the progress reports in `progress`.
    struct Recorder final : ProgressDisplay {
        explicit Recorder(QList<std::pair<int, int>>& to)
            : reports(to) {}
        void ShowStatus(int total, int index) override { reports.append({total, index}); }
        QList<std::pair<int, int>>& reports;
    };
    Recorder m_recorder{progress};
    ProgressDisplay* m_oldDisplay = nullptr;
};

// The record boxes of the form a record shows into (its oForm), null without one.
inline boxes::RecordBoxes* boxesOf(const records::RecordBase& record) {
    return dynamic_cast<boxes::RecordBoxes*>(record.oForm);
}

// A related-records form as the page forms will be: a name, the row-follow flags, the five
// record boxes, and the data control with one grid per kind bound to it.
class TestRelatedForm : public QWidget, public related::RelatedGrids, public boxes::RecordBoxes {
public:
    explicit TestRelatedForm(const QString& name, bool withBoxes = true) {
        setObjectName(name);
        for (Kind kind :
             {Kind::Opportunity, Kind::Account, Kind::Contact, Kind::Task, Kind::Document}) {
            auto* g = new DataGrid(this);
            g->setObjectName(kindInfo(kind).gridName);
            g->setDataSource(&adodc);
            grids[kind] = g;
        }
        if (withBoxes) {
            accBox = new boxes::AccountBox(this);
            conBox = new boxes::ContactBox(this);
            oppBox = new boxes::OpportunityBox(this);
            tasBox = new boxes::TaskBox(this);
            docBox = new boxes::DocumentBox(this);
        }
    }

    QString Name() const override { return objectName(); }
    related::RelatedFlags& showFlags() override { return flags; }
    boxes::AccountBox* accountBox() override { return accBox; }
    boxes::ContactBox* contactBox() override { return conBox; }
    boxes::OpportunityBox* opportunityBox() override { return oppBox; }
    boxes::TaskBox* taskBox() override { return tasBox; }
    boxes::DocumentBox* documentBox() override { return docBox; }
    Adodc* dataControl() override { return &adodc; }
    DataGrid* grid(Kind kind) override { return grids.value(kind); }

    related::RelatedFlags flags;
    Adodc adodc;
    QHash<Kind, DataGrid*> grids;
    boxes::AccountBox* accBox = nullptr;
    boxes::ContactBox* conBox = nullptr;
    boxes::OpportunityBox* oppBox = nullptr;
    boxes::TaskBox* tasBox = nullptr;
    boxes::DocumentBox* docBox = nullptr;
};
