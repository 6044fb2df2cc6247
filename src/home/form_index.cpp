/*
 * Builds and runs the home page: import and export links, a keyword search, statistics links in
 * three frames and the list of team members. Links are plain labels addressed by number; they
 * share one event filter, which turns hovering into colours and a left click into lbl_com_Click,
 * where the number picks the action. The constructor places the widgets and hides those that wait
 * for the first showing. Captions, members and shared settings arrive later, in FirstShow.
 * Deletion and import get a callback to List_Employee, through which they can reload the list.
 */
#include "home/form_index.h"

#include "core/dialogparts.h"
#include "core/errorreport.h"
#include "core/global.h"
#include "core/guarded.h"
#include "core/progress.h"
#include "core/varnel_main.h"
#include "home/employees.h"
#include "home/homepage.h"
#include "home/homesearch.h"
#include "home/homesettings.h"
#include "home/input_vnr3.h"
#include "platform/ui/addresses.h"
#include "platform/ui/seams.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace home_page;

// The pictures of this subsystem live in a static library: their registration must be referenced.
static void registerHomeImages() {
    // The macro declares a function of the global namespace, so this wrapper has to stay outside
    // every namespace block.
    Q_INIT_RESOURCE(home);
}
static void initHomeImages() {
    // A static local runs its initialiser once however many pages are built; the comma expression
    // turns the void call into the true that it stores.
    static const bool done = (registerHomeImages(), true);
    (void)done;
}

namespace {

const QColor kLightGreen(215, 230, 196);
const QColor kBlue(0, 0, 255);

void paintBackground(QWidget* widget, const QColor& colour) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

QLabel* picture(QWidget* parent, const QString& name, const QString& path, int left, int top,
                int width, int height) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    placeTwips(label, left, top, width, height);
    // The picture is rendered at the label's own size, so the label must be placed before this
    // line.
    label->setPixmap(QIcon(path).pixmap(label->size()));
    return label;
}

template <class Widget> Widget* named(Widget* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

} // namespace

form_index::form_index(QWidget* parent)
    : PageWidget(parent, FormId::form_index, 15165, 9480) {
    // Has to come before the first picture: the :/home/images paths resolve only once the
    // resources are registered.
    initHomeImages();
    paintBackground(this, Qt::white);
    setFont(pageFont());

    Image1 = picture(this, QStringLiteral("Image1"), QStringLiteral(":/home/images/import.svg"),
                     120, 315, 810, 840);
    Label1 = addLabel(this, QStringLiteral("Label1"),
                      QStringLiteral("首先，导入您要查询的数据，或者导出您要汇报的数据"), 990, 870,
                      6270, 270);

    addLink(this, ImportMember, 540, 1590, 1815, 300)
        ->setToolTip(QStringLiteral("个人业务报告来自员工使用 “Varnel日志软件” 生成（导出）的 "
                                    ".vnr 格式的报表文件"));
    addLink(this, ImportTeam, 3090, 1575, 1815, 255)
        ->setToolTip(QStringLiteral("其他人用“Varnel周报汇总软件”生成导出数据文件，目前暂时还"
                                    "没有提供这个功能"));
    addLink(this, ExportTeam, 5715, 1560, 1815, 255)
        ->setToolTip(QStringLiteral("导出团队的业务报告数据，供上级管理人员汇总统计"));
    m_links[ImportMember - kFirstLink]->setText(QStringLiteral("导入个人业务报告"));
    m_links[ImportTeam - kFirstLink]->setText(QStringLiteral("导入团队业务报告"));
    m_links[ExportTeam - kFirstLink]->setText(QStringLiteral("导出团队业务报告"));

    Img_logo = named(new QLabel(this), QStringLiteral("Img_logo"));
    placeTwips(Img_logo, 11085, 360, 1650, 735);
    Img_logo->setCursor(Qt::WhatsThisCursor);
    Img_logo->installEventFilter(this);

    // The keyword search.
    lbl_search =
        addLabel(this, QStringLiteral("lbl_search"), QStringLiteral("搜索"), 8790, 1590, 495, 255);
    searchOptions = new QButtonGroup(this);
    struct Place {
        int left, top, width;
    };
    // Entry i belongs to button id i, which cmd_search_Click later casts to a SearchOption.
    // InitInterface lists its captions in the same order, so a change of order in one list must be
    // made in the other too.
    static constexpr Place kOptions[kSearchOptionCount] = {
        {9765, 1560, 1095}, {11310, 1545, 1335}, {13125, 1560, 1335},
        {9765, 2040, 1455}, {11325, 2040, 1095}, {13125, 2040, 1095},
    };
    for (int i = 0; i < kSearchOptionCount; ++i) {
        auto* option = new QRadioButton(this);
        option->setObjectName(QStringLiteral("opt_search_%1").arg(i));
        placeTwips(option, kOptions[i].left, kOptions[i].top, kOptions[i].width, 255);
        searchOptions->addButton(option, i);
        opt_search[i] = option;
    }
    opt_search[int(SearchOption::Internet)]->setFont(pageFont(true));
    lbl_key =
        addLabel(this, QStringLiteral("lbl_key"), QStringLiteral("关键字"), 8775, 2655, 735, 255);
    txt_search = named(new QLineEdit(this), QStringLiteral("txt_search"));
    placeTwips(txt_search, 9765, 2640, 3090, 375);
    cmd_search =
        named(new QPushButton(QStringLiteral("立即搜索"), this), QStringLiteral("cmd_search"));
    placeTwips(cmd_search, 13035, 2640, 1335, 375);
    cmd_search->setAutoDefault(false);
    // idClicked reports clicks only, not the setChecked of EveryShow, which is why ShowForm sets
    // the focus itself.
    connect(searchOptions, &QButtonGroup::idClicked, this, [this] { txt_search->setFocus(); });
    connect(txt_search, &QLineEdit::returnPressed, this, [this] { cmd_search_Click(); });
    connect(cmd_search, &QPushButton::clicked, this, [this] { cmd_search_Click(); });

    // The statistics.
    Image2 = picture(this, QStringLiteral("Image2"), QStringLiteral(":/home/images/statistics.svg"),
                     45, 4665, 945, 975);
    Label2 = addLabel(this, QStringLiteral("Label2"), QStringLiteral("查询统计："), 1035, 4800,
                      6960, 285);
    Label3 = addLabel(this, QStringLiteral("Label3"),
                      QStringLiteral("您可以有多种查询统计方式：通过下面的日期相关的统计查询； "
                                     "首页右上角的关键字搜索查询； "
                                     "每个管理对象左边的分类统计查询。"),
                      1035, 5160, 6960, 525);
    // Each panel is a green backdrop slightly larger than the frame in front of it: the first
    // spans 120 to 2655, and fra_month, from 240 to 2535, leaves 120 twips of it on either side.
    static constexpr Place kBackgrounds[4] = {
        {120, 5865, 2535}, {2760, 5865, 2535}, {5370, 5865, 2535}, {8205, 5880, 6840}};
    for (int i = 0; i < 4; ++i) {
        auto* panel = named(new QLabel(this), QStringLiteral("lbl_background_%1").arg(i));
        placeTwips(panel, kBackgrounds[i].left, kBackgrounds[i].top, kBackgrounds[i].width,
                   i == 3 ? 3495 : 3540);
        paintBackground(panel, kLightGreen);
        lbl_background[i] = panel;
    }
    fra_month =
        addFrame(QStringLiteral("fra_month"), QStringLiteral("按月统计"), 240, 6060, 2295, 3165);
    fra_week =
        addFrame(QStringLiteral("fra_week"), QStringLiteral("按周统计"), 2895, 6060, 2295, 3165);
    Fra_day =
        addFrame(QStringLiteral("Fra_day"), QStringLiteral("按天统计"), 5505, 6060, 2295, 3165);
    // The three frames take consecutive blocks of link numbers, so row r of frame f, both counted
    // from 0, is link FirstStatistic + f * kStatisticRows + r.
    buildStatisticFrame(fra_month, FirstStatistic, 225);
    buildStatisticFrame(fra_week, FirstStatistic + kStatisticRows, 210);
    buildStatisticFrame(Fra_day, FirstStatistic + 2 * kStatisticRows, 225);

    // The team members.
    fra_today = addFrame(QStringLiteral("fra_today"), QStringLiteral("团队工作人员"), 8370, 6045,
                         6555, 3165);
    lv_today = named(new QTreeWidget(fra_today), QStringLiteral("lv_today"));
    placeTwips(lv_today, 30, 300, 6450, 2460);
    // Set on the list itself, because a child otherwise inherits the bold font of its frame.
    lv_today->setFont(pageFont());
    lv_today->setRootIsDecorated(false);
    lv_today->setUniformRowHeights(true);
    lv_today->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv_today->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("姓名"),
                               QStringLiteral("部门职务"), QStringLiteral("主题")});
    // The name column has room for a name with a title ("张伟（销售经理）").
    static constexpr int kColumnWidths[4] = {300, 2000, 1500, 2250};
    for (int c = 0; c < 4; ++c)
        lv_today->setColumnWidth(c, ui::twips(kColumnWidths[c]));
    QPalette listPalette = lv_today->palette();
    listPalette.setColor(QPalette::Base, kLightGreen);
    lv_today->setPalette(listPalette);
    addLink(fra_today, DeleteMembers, 60, 2850, 1815, 255)
        ->setText(QStringLiteral("删除选定工作人员"));
    addLink(fra_today, InterfaceSettings, 5220, 2850, 1305, 255)
        ->setText(QStringLiteral("设定软件界面"));

    // The logo, the search and the frames wait for the first showing.
    m_firstShown = {Img_logo,  lbl_search, lbl_key,  txt_search, cmd_search,
                    fra_today, fra_month,  fra_week, Fra_day};
    for (QRadioButton* option : opt_search)
        m_firstShown.append(option);
    for (QLabel* panel : lbl_background)
        m_firstShown.append(panel);
    // An explicit hide survives the showing of the page, so these stay away until FirstShow calls
    // show() on each. The rest, such as the import links, appears with the page.
    for (QWidget* w : m_firstShown)
        w->hide();
    for (QGroupBox* frame : {fra_month, fra_week, Fra_day, fra_today})
        frame->raise(); // in front of their panels
    ResetStatLabelColors();
}

// Makes the label for one link number, installs the filter and files it at index - kFirstLink. The
// index is not checked, so it must lie between kFirstLink and kLastLink. Returning the label lets
// the caller add its text or tooltip.
QLabel* form_index::addLink(QWidget* parent, int index, int left, int top, int width, int height) {
    auto* link = named(new QLabel(parent), QStringLiteral("lbl_com_%1").arg(index));
    placeTwips(link, left, top, width, height);
    link->setFont(pageFont());
    link->setCursor(Qt::PointingHandCursor);
    link->installEventFilter(this);
    if (!IsColouredLink(index)) {
        // The import and export links: blue and underlined on the white page.
        QFont underlined = pageFont();
        underlined.setUnderline(true);
        link->setFont(underlined);
        QPalette pal = link->palette();
        pal.setColor(QPalette::WindowText, kBlue);
        link->setPalette(pal);
    }
    m_links[index - kFirstLink] = link;
    return link;
}

QGroupBox* form_index::addFrame(const QString& name, const QString& title, int left, int top,
                                int width, int height) {
    auto* frame = named(new QGroupBox(title, this), name);
    placeTwips(frame, left, top, width, height);
    frame->setFont(pageFont(true));
    paintBackground(frame, kLightGreen);
    return frame;
}

void form_index::buildStatisticFrame(QGroupBox* frame, int firstIndex, int left) {
    // Rows step by 340 twips: the first three start at 420, 760 and 1100, and a label height of
    // 255 leaves a gap of 85.
    for (int row = 0; row < kStatisticRows; ++row)
        addLink(frame, firstIndex + row, left, 420 + row * 340, 1815, 255);
}

// A number outside the range gives null here, while the loops in InitInterface and paintLinks use
// the result unchecked and rely on every number they ask for having its label.
QLabel* form_index::lbl_com(int index) const {
    if (index < kFirstLink || index > kLastLink)
        return nullptr;
    return m_links[index - kFirstLink];
}

void form_index::ShowForm() {
    PageWidget::ShowForm();
    // The contact option moves the keyboard focus into the search box, once the page is shown.
    txt_search->setFocus();
}

// The widgets are revealed before the guarded part, so they show even if filling them fails. An
// exception that leaves InitInterface skips InitSoftware2; a failed member read does not, as
// List_Employee guards it itself.
void form_index::FirstShow() {
    for (QWidget* w : m_firstShown)
        w->show();
    Guarded(QStringLiteral(" Index ShowForm"), [&] {
        InitInterface();
        InitSoftware2();
    });
}

void form_index::EveryShow() {
    opt_search[int(SearchOption::Contacts)]->setChecked(true);
}

void form_index::InitInterface() {
    Img_logo->setPixmap(
        varnel_main::ImgList_Logo.Picture(QStringLiteral("whitelogo")).pixmap(Img_logo->size()));
    const QString captions[kSearchOptionCount] = {
        g_ConCaption, g_AccCaption, g_OppCaption, g_SchCaption, QStringLiteral("互联网"),
        g_DocCaption,
    };
    // A kind's name may be five characters long, wider than its option's place: the option
    // grows to show it whole.
    for (int i = 0; i < kSearchOptionCount; ++i) {
        opt_search[i]->setText(captions[i]);
        growToHint(opt_search[i]);
    }
    for (int i = FirstStatistic; i <= kLastLink; ++i)
        lbl_com(i)->setText(StatisticCaption(i));
    List_Employee();
}

void form_index::InitSoftware2() {
    Guarded(QStringLiteral("Index Initsoftware"), [&] {
        home_settings::LoadSharedValues();
        home_settings::ShowUpdateNotice(window());
    });
}

void form_index::List_Employee() {
    // Only members read replace those shown: a read that fails (a refused deletion's reload, the
    // database replaced or removed) keeps showing the members still stored.
    QList<EmployeeRow> members;
    if (!Guarded(QStringLiteral("List_Employee"), [&] { members = ReadEmployees(); }))
        return;
    // Clearing drops the check marks as well: after each reload no member is selected for
    // deletion.
    lv_today->clear();
    // The rows take the height of the main window's line-height pictures.
    const int rowHeight = varnel_main::Imglist_LineHeight.ImageSize().height();
    for (const EmployeeRow& row : members) {
        auto* item = new QTreeWidgetItem(lv_today, {row.email, row.name, row.title, row.account});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The flag alone shows no box; Qt draws one only when a check state is set.
        item->setCheckState(0, Qt::Unchecked);
        // CheckedEmails reads the address from here, so the key does not depend on what column 0
        // displays.
        item->setData(0, Qt::UserRole, row.email);
        item->setToolTip(0, row.email);
        item->setSizeHint(0, QSize(0, rowHeight));
    }
}

// Collects the addresses of the ticked rows in list order: with the first and third of three
// ticked it returns those two, with none ticked an empty list.
QStringList form_index::CheckedEmails() const {
    QStringList emails;
    for (int i = 0; i < lv_today->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lv_today->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            emails << item->data(0, Qt::UserRole).toString();
    }
    return emails;
}

member_deletion::Hooks form_index::deletionHooks() {
    return {window(), [](int total, int index) { ShowStatus(total, index); },
            [this] { List_Employee(); }, [] { CloseDataControls(); }};
}

// Serves the link on this page and the button of the exchange page. The list is reloaded through
// the hook rather than after the call, so the import decides when. The leading :: selects the free
// function, which this member's name would otherwise hide.
void form_index::Input_Vnr3() {
    ReportImportHooks hooks;
    hooks.parent = window();
    hooks.listEmployee = [this] { List_Employee(); };
    hooks.reader = importReader;
    ::Input_Vnr3(hooks);
}

void form_index::Compress_Data() {
    member_deletion::CompressData(deletionHooks());
}

void form_index::lbl_com_Click(int index) {
    // The deletion and the import report their own failures; anything else is reported here.
    Guarded(QStringLiteral("Index lbl_com_Click"), [&] {
        switch (index) {
        case DeleteMembers:
            // The checked addresses are gathered into a list of their own first, so the deletion
            // can rebuild the rows through its hook without losing them.
            member_deletion::DeleteCheckedMembers(CheckedEmails(), deletionHooks());
            break;
        case InterfaceSettings:
            if (const auto& show = InterfaceSettingsDialog())
                show(window());
            break;
        case ImportMember:
            Input_Vnr3();
            break;
        case ImportTeam:
        case ExportTeam:
            break; // not provided
        default:
            OpenStatisticPage(index);
            break;
        }
    });
}

void form_index::cmd_search_Click() {
    // checkedId gives -1 when no option is checked, which is no SearchOption, so the search is not
    // run.
    const int option = searchOptions->checkedId();
    if (option < 0)
        return;
    RunHomeSearch(SearchOption(option), txt_search->text(), &TopBarOf);
}

// Repaints every coloured link, lighting at most one, so the link lit before goes back to green
// without being looked up. Entering an import or export link stores 0 as the highlighted number.
// All links must have been added first.
void form_index::paintLinks(int index) {
    m_highlighted = IsColouredLink(index) ? index : 0;
    const QPalette app = QApplication::palette();
    for (int i = kFirstLink; i <= kLastLink; ++i) {
        if (!IsColouredLink(i))
            continue;
        const bool lit = i == m_highlighted;
        QLabel* link = lbl_com(i);
        QPalette pal = link->palette();
        pal.setColor(QPalette::Window, lit ? app.color(QPalette::Highlight) : kLightGreen);
        pal.setColor(QPalette::WindowText,
                     lit ? QColor(Qt::white) : app.color(QPalette::ButtonText));
        link->setPalette(pal);
        link->setAutoFillBackground(true);
    }
}

bool form_index::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // A click is the release of the left button inside the widget. Qt sends the release to the
    // widget that was pressed even when the pointer has left it, so the rectangle test lets the
    // user cancel by dragging away.
    const auto clicked = [&](QWidget* w) {
        if (type != QEvent::MouseButtonRelease)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        return mouse->button() == Qt::LeftButton && w->rect().contains(mouse->position().toPoint());
    };
    if (watched == Img_logo) {
        if (clicked(Img_logo))
            ui::OpenAddress(home_settings::WebSite(), window());
        // The filter only listens: false lets the label handle the event itself too.
        return false;
    }
    for (int i = kFirstLink; i <= kLastLink; ++i) {
        QLabel* link = m_links[i - kFirstLink];
        if (watched != link)
            continue;
        if (type == QEvent::Enter)
            paintLinks(i);
        else if (type == QEvent::Leave)
            ResetStatLabelColors(); // back on the page or its frame
        else if (clicked(link))
            lbl_com_Click(i);
        return false;
    }
    return PageWidget::eventFilter(watched, event);
}
