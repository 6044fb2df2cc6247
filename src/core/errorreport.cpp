#include "core/errorreport.h"

#include "core/form_help.h"
#include "core/global.h"
#include "platform/db/comerror.h"
#include "platform/ui/seams.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <utility>

QString ErrorReportText(long number, const QString& description, const QString& source,
                        const QString& tag) {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("出错编号:") + tag + u' ' + QString::number(number) + crlf +
           QStringLiteral("错误描述: ") + description + crlf + QStringLiteral("错误对象源: ") +
           source + crlf + crlf + QStringLiteral("请将上面的错误编号和错误描述发邮件到") +
           maker::kSupportEmail +
           QStringLiteral(", 如果方便，请告诉我们出错前的几个操作流程，谢谢！");
}

namespace {
int g_holdDepth = 0;
QStringList& heldReports() {
    static QStringList held;
    return held;
}

// One refused action, one message: the descriptions reported since the user's action began. A
// failure that several steps of one action meet (each setting a dialog reads, the member list
// reloaded after a refused deletion) is told once. An action is the life of a ReportsOfOneAction
// or, while an event loop runs, what the program does until it next waits for the user: until
// an event of the event loop that is no report window's own.
struct ThisAction {
    QSet<QString> reported;
    int scopes = 0;      // ReportsOfOneAction objects alive
    int reportsOpen = 0; // report windows on screen, each waiting in an event loop of its own
    bool endPending = false;
};
ThisAction& thisAction() {
    static ThisAction action;
    return action;
}

// Whether reports are told once an action: in a handler run by an event loop, or in a scope.
bool inAction() {
    return thisAction().scopes > 0 ||
           (QCoreApplication::instance() && QThread::currentThread()->loopLevel() > 0);
}

void endActionLater() {
    ThisAction& action = thisAction();
    if (action.endPending || action.scopes > 0 || !inAction())
        return;
    action.endPending = true;
    QTimer::singleShot(0, [] {
        ThisAction& a = thisAction();
        a.endPending = false;
        // A report window waits: the handler that raised it goes on once it closes, and the
        // action ends later (see showReport).
        if (a.reportsOpen == 0 && a.scopes == 0)
            a.reported.clear();
    });
}

// Whether `description` is to be reported: the first report of it in this action.
bool firstOfThisAction(const QString& description) {
    if (!inAction())
        return true;
    ThisAction& action = thisAction();
    if (action.reported.contains(description))
        return false;
    action.reported.insert(description);
    endActionLater();
    return true;
}

void showReport(const QString& report) {
    ++thisAction().reportsOpen;
    ShowHelpInfo(report, QString(), QString());
    --thisAction().reportsOpen;
    endActionLater();
}

} // namespace

ReportsOfOneAction::ReportsOfOneAction() {
    if (thisAction().scopes++ == 0)
        thisAction().reported.clear();
}

ReportsOfOneAction::~ReportsOfOneAction() {
    if (--thisAction().scopes == 0)
        thisAction().reported.clear();
}

ReportsAfterLayout::ReportsAfterLayout() {
    ++g_holdDepth;
}

ReportsAfterLayout::~ReportsAfterLayout() {
    if (--g_holdDepth > 0)
        return;
    const QStringList held = std::exchange(heldReports(), {});
    for (const QString& report : held)
        showReport(report);
}

void ShowError(long number, const QString& description, const QString& source, const QString& tag) {
    if (!firstOfThisAction(description))
        return;
    const QString report = ErrorReportText(number, description, source, tag);
    if (g_holdDepth > 0)
        heldReports() << report;
    else
        showReport(report);
}

void ShowError(const ComError& error, const QString& tag) {
    ShowError(error.number(), error.description(), error.source(), tag);
}

QString DefaultLinkCaption() {
    return QStringLiteral("访问") + maker::kHost + QStringLiteral("获取更多信息");
}

void ShowHelpInfo(const QString& information, const QString& title, const QString& link) {
    form_help form;
    form.pInformation = information;
    form.pTitle = title.trimmed().isEmpty() ? DefaultLinkCaption() : title;
    form.pTitleURL = link.trimmed().isEmpty() ? maker::kHelpUrl : link;
    form.ShowForm();
}

bool CheckNumber(const QString& text) {
    bool ok = false;
    const QString t = text.trimmed();
    QLocale().toDouble(t, &ok);
    if (!ok)
        QLocale::c().toDouble(t, &ok);
    if (!ok)
        ui::message(QStringLiteral("输入的数字不合法，请重新输入"), ui::Icon::Information);
    return ok;
}
