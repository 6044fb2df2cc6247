/*
 * Computes the main window's layout, progress display, toolbar entries and page requests from
 * plain values. Most functions only return a result for the caller to use, but ApplyPaneOrigins
 * and ApplyObjectCaptions write state shared with the rest of the program. ToolbarItems keeps a
 * row's name as the key of its entry, and ToolbarPage matches that same key, so the names in the
 * settings rows must agree with the ones compared there.
 */
#include "core/mainwindowlogic.h"

#include "core/dispatcher.h"
#include "core/global.h"
#include "core/pagenumbers.h"

using namespace main_layout;

PaneOrigins ComputePaneOrigins(double width) {
    PaneOrigins o;
    // A width of 20265 leaves 5000 over: the left pane starts at 2500 and the others at 5065. At
    // exactly 15265 the narrow layout applies. leftT and topT stay 0 in both, and lowT becomes
    // 5060 or 5210.
    if (width > kBlockWidth) {
        o.leftL = (width - kBlockWidth) / 2;
        o.topL = o.mainL = o.lowL = o.leftL + kLeftPaneWidth;
        o.mainT = 645;
    } else {
        o.topL = o.mainL = o.lowL = kLeftPaneWidth;
        o.mainT = 795;
    }
    // The lower area starts under the main area's forms in either layout, so that no pane
    // covers the top of another at any width.
    o.lowT = int(o.mainT) + kMainAreaHeight;
    return o;
}

void ApplyPaneOrigins(const PaneOrigins& o) {
    g_LeftL = o.leftL;
    g_LeftT = o.leftT;
    g_TopL = o.topL;
    g_TopT = o.topT;
    g_MainL = o.mainL;
    g_MainT = o.mainT;
    g_LowL = o.lowL;
    g_LowT = o.lowT;
}

std::optional<double> StatusPanel4Width(double width, bool panel3Visible) {
    double rest = width - kPanel1Width - kPanel2Width;
    if (panel3Visible)
        rest -= kPanel3Width;
    // With panel 3 visible, a width of 12000 leaves 700, which is returned; 11800 leaves exactly
    // 500, which gives none.
    if (rest > 500)
        return rest;
    return std::nullopt;
}

ProgressStep ProgressStepFor(int total, int index) {
    // The division is done in double because two ints would truncate to 0. Narrowing to float
    // matters as well: the bounds below are floats, so 3 of 10 equals its bound and stays in
    // picture 3.
    const float r = float(double(index) / double(total));
    ProgressStep step;
    if (r <= 0.1f) {
        step.picture = 1;
    } else {
        for (int k = 2; k <= 9; ++k) {
            // Each step includes its upper bound and excludes its lower one: 25 of 100 gives
            // picture 3, 20 of 100 gives picture 2.
            if (r > float(k - 1) / 10.0f && r <= float(k) / 10.0f) {
                step.picture = k;
                break;
            }
        }
        // The last step excludes 1, so a finished run has picture 0 and only sets hide. An index
        // past the total gives picture 0 without hide.
        if (step.picture == 0 && r > 0.9f && r < 1.0f)
            step.picture = 10;
    }
    step.hide = r == 1.0f;
    return step;
}

QString ProgressPictureKey(int picture) {
    static const char* const keys[] = {"one", "two",   "three", "four", "five",
                                       "six", "seven", "eight", "nine", "ten"};
    // Picture 0 from ProgressStepFor ends here with an empty key instead of reading before the
    // table.
    if (picture < 1 || picture > 10)
        return {};
    return QString::fromLatin1(keys[picture - 1]);
}

namespace {

class Designed final : public MainWindowSettings {
public:
    void InitColObj() override {}
    QList<ToolbarRow> ToolbarRows() override {
        // ObjVisible is left at its default of 1 in these rows, so ToolbarItems drops none of
        // them.
        return {{QStringLiteral("back"), QStringLiteral("后退")},
                {QStringLiteral("forward"), QStringLiteral("前进")},
                {QStringLiteral("sepline1"), QString()},
                {QStringLiteral("pp"), QStringLiteral("首页")},
                {QStringLiteral("opportunity"), QStringLiteral("项目/任务")},
                {QStringLiteral("account"), QStringLiteral("客户单位")},
                {QStringLiteral("contact"), QStringLiteral("联系人")},
                {QStringLiteral("schedule"), QStringLiteral("日程安排")},
                {QStringLiteral("sepline2"), QString()},
                {QStringLiteral("document"), QStringLiteral("文档附件")},
                {QStringLiteral("email"), QStringLiteral("邮件群发")},
                {QStringLiteral("inout"), QStringLiteral("导入导出")},
                {QStringLiteral("setting"), QStringLiteral("选项设置")},
                {QStringLiteral("help"), QStringLiteral("帮助")},
                {QStringLiteral("sepline3"), QString()},
                {QStringLiteral("bbs"), QStringLiteral("职业交流")}};
    }
    // With no rows, ApplyObjectCaptions gives every kind its designed caption.
    QList<ToolbarRow> ObjectCaptions() override { return {}; }
};

} // namespace

std::unique_ptr<MainWindowSettings> DesignedSettings() {
    return std::make_unique<Designed>();
}

QList<ToolbarItem> ToolbarItems(const QList<ToolbarRow>& rows) {
    QList<ToolbarItem> items;
    for (const ToolbarRow& row : rows) {
        // Any value other than 1 hides the row, not just 0.
        if (row.ObjVisible != 1)
            continue;
        // A substring test, because separators carry numbered names such as "sepline1"; their
        // description is dropped.
        if (row.ObjName.contains(QLatin1String("sepline")))
            items.append({row.ObjName, QString(), true});
        else
            items.append({row.ObjName, row.ObjDesc, false});
    }
    return items;
}

void ApplyObjectCaptions(const QList<ToolbarRow>& captions) {
    for (const Kind k : kAllKinds) {
        const KindInfo& kind = kindInfo(k);
        *kind.caption = kind.designedCaption;
        // The designed caption was set first, so a caption left by an earlier call does not
        // survive when its row is gone. A matching row with an empty description still replaces
        // it.
        for (const ToolbarRow& row : captions) {
            if (row.ObjName == kind.objectName) { // the first match, compared exactly
                *kind.caption = row.ObjDesc;
                break;
            }
        }
    }
}

std::optional<PageRequest> ToolbarPage(const QString& key, int scope, const QString& email) {
    // Shared by the four list buttons, the only ones that use scope and email. When no condition
    // can be made for the scope, no page is requested, rather than an unfiltered list.
    const auto scoped = [&](int page, Kind kind) -> std::optional<PageRequest> {
        const auto condition = MemberScopeCondition(kind, scope, email);
        if (!condition)
            return std::nullopt;
        return PageRequest{page, *condition, 0};
    };
    if (key == QLatin1String("pp"))
        return PageRequest{page::Home, QString(), -1};
    if (key == QLatin1String("opportunity"))
        return scoped(page::OppAll, Kind::Opportunity);
    if (key == QLatin1String("account"))
        return scoped(page::AccAll, Kind::Account);
    if (key == QLatin1String("contact"))
        return scoped(page::ConAll, Kind::Contact);
    if (key == QLatin1String("schedule"))
        return PageRequest{page::ScheduleWeek, QString(), 0};
    if (key == QLatin1String("document"))
        return scoped(page::DocAll, Kind::Document);
    // The condition lets the mail page open without recipients, as long as no contact has the id
    // -1.
    if (key == QLatin1String("email"))
        return PageRequest{page::Mail, QStringLiteral(" WHERE con_id=-1"), 0};
    if (key == QLatin1String("inout"))
        return PageRequest{page::DataIO, QString(), 0};
    if (key == QLatin1String("setting"))
        return PageRequest{page::Settings, QString(), 0};
    return std::nullopt;
}
