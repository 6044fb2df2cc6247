/*
 * Stands in for the user and the installed data in tests: dialogs are logged and answered from
 * queues, an action runs from inside an event loop, and the supplied database is copied to
 * temporary folders. TeamDbFixture points the program's two globals at its copy and puts the old
 * values back at the end, so fixtures that overlap must end in reverse order.
 */
#include "support/fakes.h"

#include <QRegularExpression>

#include "core/global.h"

#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

ui::Answer FakeDialogs::message(QWidget*, const QString& text, const QString& title, ui::Icon icon,
                                ui::Buttons buttons) {
    messages.append({text, title, icon, buttons});
    if (!answers.empty()) {
        const ui::Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    return buttons == ui::Buttons::Ok || buttons == ui::Buttons::OkCancel ? ui::Answer::Ok
                                                                          : ui::Answer::Yes;
}

QString FakeDialogs::openFileName(QWidget*, const QString& caption, const QString&,
                                  const QString& filter) {
    fileCaptions << caption;
    fileFilters << filter;
    // With no name queued the result is an empty string, as from a file dialog that was cancelled.
    if (fileNames.empty())
        return {};
    const QString name = fileNames.front();
    fileNames.pop_front();
    return name;
}

QString FakeDialogs::saveFileName(QWidget* w, const QString& caption, const QString& dir,
                                  const QString& filter) {
    return openFileName(w, caption, dir, filter);
}

int FakeDialogs::exec(QDialog* dialog) {
    execLog << dialog->objectName();
    if (dialog->objectName() == QLatin1String("form_help")) {
        // Read before `onExec` runs, so the log has the text as it was when the dialog was handed
        // over.
        if (auto* memo = dialog->findChild<QPlainTextEdit*>(QStringLiteral("txt_memo")))
            helpTexts << memo->toPlainText();
    }
    if (onExec)
        return onExec(dialog);
    return QDialog::Rejected;
}

void runAsUserAction(const std::function<void()>& action) {
    QEventLoop loop;
    // The timer fires once exec() below is running. Calling the action directly would let quit()
    // come before exec(), which would then not return.
    QTimer::singleShot(0, &loop, [&] {
        action();
        loop.quit();
    });
    loop.exec();
}

bool copySuppliedDb(const QString& target) {
    // QFile::copy does not overwrite: an existing `target` makes this false, and the permissions
    // are then left alone.
    return QFile::copy(QStringLiteral(VARNEL_SUPPLIED_DB), target) &&
           QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

const QString& suppliedDbCopy() {
    // Declared before `copy`, so the folder exists when the path is made. Both last until the
    // process ends.
    static const QTemporaryDir dir;
    static const QString copy = [] {
        const QString path = dir.filePath(QStringLiteral("supplied.vnd"));
        if (!copySuppliedDb(path))
            ADD_FAILURE() << "cannot copy the supplied database " << VARNEL_SUPPLIED_DB;
        return path;
    }();
    return copy;
}

TeamDbFixture::TeamDbFixture()
    : m_oldPath(g_AppPath)
    , m_oldConn(g_ConnString) {
    const QString target = m_dir.filePath(QStringLiteral("teamdata.vnd"));
    if (!copySuppliedDb(target))
        ADD_FAILURE() << "cannot copy the supplied database " << VARNEL_SUPPLIED_DB;
    // The old values were saved in the initializer list, before this changes them.
    g_AppPath = m_dir.path();
    g_ConnString = target;
}

TeamDbFixture::~TeamDbFixture() {
    g_AppPath = m_oldPath;
    g_ConnString = m_oldConn;
}

QString TeamDbFixture::path() const {
    return m_dir.filePath(QStringLiteral("teamdata.vnd"));
}

QStringList FakeDialogs::reportTags() const {
    // The greedy group runs to the last space before the number: "出错编号:a b -3" and a line end give
    // "a b". A text without a match adds an empty string, so the tags stay in step with
    // `helpTexts`.
    static const QRegularExpression tag(QStringLiteral("出错编号:(.*) -?\\d+\\r?\\n"));
    QStringList tags;
    for (const QString& text : helpTexts)
        tags << tag.match(text).captured(1);
    return tags;
}
