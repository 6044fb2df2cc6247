#pragma once

#include "core/global.h"
#include "platform/db/connection.h"
#include "support/fakes.h"
#include "support/qt_printers.h"
#include "support/scratchdb.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

// The three settings tables as the team database declares them, without the NOT NULL
// constraints, so that a test can store the Null a damaged file might hold.
inline constexpr const char* kSettingsTables = R"(
CREATE TABLE interface (interface_id INTEGER PRIMARY KEY, app_type INTEGER, object_type INTEGER,
  object_name TEXT COLLATE NOCASE, object_description TEXT COLLATE NOCASE,
  object_visible INTEGER, object_index INTEGER, object_edittype INTEGER);
CREATE TABLE fields (fie_id INTEGER PRIMARY KEY, fie_type INTEGER, fie_name TEXT COLLATE NOCASE,
  fie_description TEXT COLLATE NOCASE, fie_index INTEGER, fie_visible BOOLEAN, fie_width INTEGER);
CREATE TABLE options (opt_id INTEGER PRIMARY KEY AUTOINCREMENT, opt_description TEXT COLLATE NOCASE,
  opt_object TEXT COLLATE NOCASE, opt_name TEXT COLLATE NOCASE);
)";

// A scratch team database holding the settings tables and the given rows, with dialogs faked.
class SettingsDbTest : public ::testing::Test {
protected:
    explicit SettingsDbTest(const char* rows)
        : db(QString::fromUtf8(kSettingsTables) + QString::fromUtf8(rows))
        , m_oldConn(g_ConnString) {
        g_ConnString = db.path();
    }
    ~SettingsDbTest() override { g_ConnString = m_oldConn; }

    void exec(const QString& sql, const Params& params = {}) {
        Connection::open(db.path())->execute(sql, params);
    }
    // The tags of the error reports shown so far, in order.
    QStringList reportTags() const { return dialogs.reportTags(); }

    ScratchDb db;
    FakeDialogs dialogs;

private:
    QString m_oldConn;
};
