#include "core/errorreport.h"

#include "core/form_help.h"
#include "core/global.h"
#include "platform/db/comerror.h"
#include "platform/ui/seams.h"

#include <QLocale>
#include <QStringList>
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
} // namespace

ReportsAfterLayout::ReportsAfterLayout() {
    ++g_holdDepth;
}

ReportsAfterLayout::~ReportsAfterLayout() {
    if (--g_holdDepth > 0)
        return;
    const QStringList held = std::exchange(heldReports(), {});
    for (const QString& report : held)
        ShowHelpInfo(report, QString(), QString());
}

void ShowError(long number, const QString& description, const QString& source, const QString& tag) {
    const QString report = ErrorReportText(number, description, source, tag);
    if (g_holdDepth > 0)
        heldReports() << report;
    else
        ShowHelpInfo(report, QString(), QString());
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
