#pragma once

#include "platform/ui/seams.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>

// Dialogs answered in advance: messages are recorded and answered from a queue (Ok or Yes when
// it is empty); file dialogs return queued names; the program's own modal dialogs are handed to
// `onExec`, which may drive them, and return its result (Rejected when no handler is set).
class FakeDialogs final : public ui::Dialogs {
public:
    struct Message {
        QString text;
        QString title;
        ui::Icon icon;
        ui::Buttons buttons;
    };

    FakeDialogs() { ui::setDialogs(this); }
    ~FakeDialogs() override { ui::setDialogs(nullptr); }

    ui::Answer message(QWidget*, const QString& text, const QString& title, ui::Icon icon,
                       ui::Buttons buttons) override;
    QString openFileName(QWidget*, const QString& caption, const QString&,
                         const QString& filter) override;
    QString saveFileName(QWidget*, const QString& caption, const QString&,
                         const QString& filter) override;
    int exec(QDialog* dialog) override;

    QList<Message> messages;
    std::deque<ui::Answer> answers;
    std::deque<QString> fileNames;
    QStringList fileCaptions;
    QStringList fileFilters;
    QList<QString> execLog; // object names of the dialogs run
    // Texts shown in the help window (error reports and information).
    QStringList helpTexts;
    std::function<int(QDialog*)> onExec;

    // The tags of the error reports shown in the help window so far, in order.
    QStringList reportTags() const;
};

class FixedClock final : public ui::Clock {
public:
    explicit FixedClock(const QDateTime& now)
        : m_now(now) {
        ui::setClock(this);
    }
    ~FixedClock() override { ui::setClock(nullptr); }
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& now) { m_now = now; }

private:
    QDateTime m_now;
};

class FakeUrlOpener final : public ui::UrlOpener {
public:
    FakeUrlOpener() { ui::setUrlOpener(this); }
    ~FakeUrlOpener() override { ui::setUrlOpener(nullptr); }
    QString open(const QUrl& url) override {
        opened << url;
        return fails ? QStringLiteral("本机没有可以打开它的程序") : QString();
    }
    QList<QUrl> opened;
    bool fails = false; // the desktop has nothing that opens the address
};

// Runs `action` as the program runs a user's click: from the event loop, which it returns to
// afterwards. Error reports of one action tell each description once (see ShowError).
void runAsUserAction(const std::function<void()>& action);

// Copies the supplied team database to `target`, readable by the user alone; false when the
// build did not make it or the copy fails.
bool copySuppliedDb(const QString& target);
// A copy of the supplied database for this test process alone, made at the first call, for
// reading: read-only handles of many processes on the one file in WAL mode meet each other's
// rebuilding of its log index and are refused (SQLITE_BUSY) now and then.
const QString& suppliedDbCopy();

// A private copy of the supplied team database in a temporary data folder, made the program's
// database for the life of the object.
class TeamDbFixture {
public:
    TeamDbFixture();
    ~TeamDbFixture();
    QString path() const;
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_oldPath;
    QString m_oldConn;
};
