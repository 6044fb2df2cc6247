#pragma once

#include "core/global.h"
#include "platform/db/connection.h"
#include "records/boxes/accountbox.h"
#include "records/boxes/contactbox.h"
#include "records/boxes/documentbox.h"
#include "records/boxes/opportunitybox.h"
#include "records/boxes/taskbox.h"
#include "records/progress.h"
#include "records/relatedform.h"
#include "support/fakes.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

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
        m_oldReporter = records::setStatusReporter([this](int total, int index) {
            progress.append({total, index});
        });
    }
    ~RecordsTest() override { records::setStatusReporter(std::move(m_oldReporter)); }

    void exec(const QString& sql, const Params& params = {}) { conn->execute(sql, params); }
    qint64 count(const QString& sql) { return conn->scalar(sql).toLong(); }

    // Inserts a row into `table` from column/value pairs.
    void insert(const QString& table, const QList<std::pair<const char*, Variant>>& values) {
        QStringList columns, marks;
        Params params;
        for (const auto& [column, value] : values) {
            columns << QLatin1String(column);
            marks << QStringLiteral("?");
            params << value;
        }
        exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(table, columns.join(u','), marks.join(u',')),
             params);
    }
    void link(const QString& table, const char* first, int firstId, const char* second,
              int secondId, const QString& email) {
        insert(table, {{"e_email", email}, {first, firstId}, {second, secondId}});
    }

    // The tags of the error reports shown so far, in order.
    QStringList reportTags() const {
        static const QRegularExpression tag(QStringLiteral("出错编号:(.*) -?\\d+\\r?\\n"));
        QStringList tags;
        for (const QString& text : dialogs.helpTexts)
            tags << tag.match(text).captured(1);
        return tags;
    }

    TeamDbFixture db;
    FakeDialogs dialogs;
    FixedClock clock;
    std::shared_ptr<Connection> conn;
    QList<std::pair<int, int>> progress;

private:
    records::StatusReporter m_oldReporter;
};

// A related-records form as the page forms will be: a name, the row-follow flags, the five
// record boxes, and a data control stand-in that keeps the record source and runs it.
class TestRelatedForm : public QWidget, public records::RelatedForm {
public:
    explicit TestRelatedForm(const QString& name, bool withBoxes = true) {
        setObjectName(name);
        if (withBoxes) {
            accBox = new records::AccountBox(this);
            conBox = new records::ContactBox(this);
            oppBox = new records::OpportunityBox(this);
            tasBox = new records::TaskBox(this);
            docBox = new records::DocumentBox(this);
        }
    }

    QString Name() const override { return objectName(); }
    records::RelatedFlags& showFlags() override { return flags; }
    records::AccountBox* accountBox() override { return accBox; }
    records::ContactBox* contactBox() override { return conBox; }
    records::OpportunityBox* opportunityBox() override { return oppBox; }
    records::TaskBox* taskBox() override { return tasBox; }
    records::DocumentBox* documentBox() override { return docBox; }
    void bindRelated(const records::RelatedQuery& query) override {
        if (query.recordSource)
            recordSource = *query.recordSource;
        columns = query.columns;
        ++binds;
    }

    records::RelatedFlags flags;
    QString recordSource = QStringLiteral("SELECT 1 AS kept");
    QList<records::GridColumn> columns;
    int binds = 0;
    records::AccountBox* accBox = nullptr;
    records::ContactBox* conBox = nullptr;
    records::OpportunityBox* oppBox = nullptr;
    records::TaskBox* tasBox = nullptr;
    records::DocumentBox* docBox = nullptr;
};
