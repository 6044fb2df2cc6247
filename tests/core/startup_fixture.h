#pragma once

#include "core/global.h"
#include "core/startup.h"
#include "platform/db/connection.h"
#include "support/fakes.h"
#include "support/scratchdb.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

// What the start's tests share: the settings table of the login, the dialogs' children, and the
// fixture that starts the program.

inline const QString kAgreement = QStringLiteral("第一条 It's the user's agreement.\n第二条 ……");

// The settings table with the agreement's row (unless `visible` is null) and the password's.
inline QString settingsScript(const QString& visible, bool withPasswordRow = true,
                              const QString& digest = QString()) {
    QString script = QStringLiteral(
        "CREATE TABLE setting (set_id INTEGER PRIMARY KEY, set_type TEXT COLLATE NOCASE, "
        "set_key TEXT COLLATE NOCASE, set_name TEXT, set_visible TEXT, set_value TEXT, "
        "set_description TEXT);\n");
    if (!visible.isNull())
        script +=
            QStringLiteral("INSERT INTO setting (set_type, set_key, set_name, set_visible, "
                           "set_value, set_description) VALUES ('login', 'agreement', "
                           "'用户使用协议', '%1', '', '%2');\n")
                .arg(visible, QString(kAgreement).replace(QLatin1String("'"), QLatin1String("''")));
    if (withPasswordRow)
        script += QStringLiteral("INSERT INTO setting (set_type, set_key, set_name, set_visible, "
                                 "set_value, set_description) VALUES ('login', 'password', "
                                 "'登录密码', '', '%1', '');\n")
                      .arg(digest);
    return script;
}

template <typename T> T* child(QDialog* d, const char* name) {
    T* w = d->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// A program folder holding the supplied database, an empty data folder, and the program's
// globals restored afterwards.
class StartupTest : public ::testing::Test {
protected:
    ~StartupTest() override {
        g_AppPath = m_oldPath;
        g_ConnString = m_oldConn;
        g_LoginOK = false;
    }

    void supply(const QString& script) {
        ScratchDb db(script);
        ASSERT_TRUE(QFile::copy(db.path(), programDb()));
    }
    QString programDb() const { return program.filePath(startup::kTeamDbName); }
    QString dataDb() const { return data.filePath(startup::kTeamDbName); }

    // Starts the program on the data folder `folder` (the fixture's own when empty).
    StartResult start(std::function<void(QDialog*)> drive, const QString& folder = {}) {
        dialogs.onExec = [drive](QDialog* d) {
            if (d->objectName() == QLatin1String("form_help"))
                return d->result(); // error reports are just closed
            // On screen, so that default buttons, focus and key handling are the real ones.
            d->show();
            d->activateWindow();
            QApplication::processEvents();
            drive(d);
            return d->result();
        };
        return Main(program.path(), folder.isEmpty() ? data.path() : folder,
                    [this] { ++mainWindows; });
    }

    QString setting(const char* key, const char* column) const {
        auto conn = Connection::open(dataDb());
        return conn
            ->scalar(QStringLiteral("SELECT %1 FROM setting WHERE set_type = 'login' AND "
                                    "set_key = ?")
                         .arg(QLatin1String(column)),
                     {QString::fromLatin1(key)})
            .str();
    }

    QTemporaryDir program;
    QTemporaryDir data;
    FakeDialogs dialogs;
    FakeUrlOpener opener;
    int mainWindows = 0;

private:
    QString m_oldPath = g_AppPath;
    QString m_oldConn = g_ConnString;
};
