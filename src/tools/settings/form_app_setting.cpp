/*
 * Lets the user rename the main objects, arrange toolbar buttons, set up related information and
 * arrange list fields, one tab for each. The constructor builds the tabs, connects the tab control
 * and loads the stored values through appsetting. Leaving a tab stores it through saveTab, and
 * cmd_save_Click stores the one still showing before it offers to apply the result. The two check
 * lists share fillList, entriesOf and moveItem: their rows are the working state, read back as
 * entries for a move or a save. m_guard marks changes made by code, which the handlers then
 * ignore.
 */
#include "tools/settings/form_app_setting.h"

#include "core/dialogparts.h"
#include "core/guarded.h"
#include "core/varnel_main.h"
#include "platform/text/characters.h"
#include "platform/ui/seams.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

using ui::twips;

namespace {

const QString kTag = QStringLiteral("Application Interface Setting ");
// The tab headers take this much of the tab control's height: the tables place the controls
// from the control's top.
constexpr int kTabHeader = 360;

// A handler's errors are reported under the form's tag and the procedure's name.
template <class Body> bool guarded(const QString& procedure, Body&& body) {
    // The result tells whether the body ran through; the save methods hand it on so that
    // cmd_save_Click can keep the dialog open.
    return Guarded(kTag + procedure, std::forward<Body>(body));
}

void placeOnTab(QWidget* w, int left, int top, int width, int height) {
    // The tab page starts below the headers, so a control tabled at 735 sits at 735 - 360 = 375 on
    // its page.
    placeTwips(w, left, top - kTabHeader, width, height);
}

QLabel* tabLabel(QWidget* page, const QString& name, const QString& text, int left, int top,
                 int width, int height) {
    return addLabel(page, name, text, left, top - kTabHeader, width, height);
}

QPushButton* pictureButton(QWidget* page, const char* name, const QString& picture, int left,
                           int top) {
    auto* button = new QPushButton(page);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(varnel_main::ImageList2.Picture(picture));
    placeOnTab(button, left, top, 255, 360);
    return button;
}

// Column 0 holds the tick, icon and caption the user sees. The hidden columns take position and
// key as text, but entriesOf reads neither: it takes the order from the rows and the key from the
// item's data.
QTreeWidget* checkList(QWidget* page, const char* name, int left, int top) {
    auto* list = new QTreeWidget(page);
    list->setObjectName(QString::fromLatin1(name));
    list->setColumnCount(3);
    list->setHeaderLabels(
        {QStringLiteral("工具栏名称"), QStringLiteral("index"), QStringLiteral("key")});
    list->setColumnWidth(0, twips(2540));
    list->setColumnHidden(1, true);
    list->setColumnHidden(2, true);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    placeOnTab(list, left, top, 3390, 5490);
    return list;
}

// Pads to two digits, 3 to "03" while 12 stays "12", so that positions up to 99 also sort rightly
// as text.
QString order(int position) {
    return QStringLiteral("%1").arg(position, 2, 10, QLatin1Char('0'));
}

// Indexed like txt_names, RelationGroups() and Option1: the same number means the same object on
// three tabs, so a new order here has to be made in all of them.
const char* kKindPictures[] = {"account", "opportunity", "contact", "schedule", "document"};

} // namespace

form_app_setting::form_app_setting(QWidget* owner)
    : QDialog(owner) {
    setUpFixedDialog(this, QStringLiteral("form_app_setting"),
                     QStringLiteral("设置软件的菜单及应用模式"), 12075, 7500);
    if (owner)
        QWidget::move(owner->geometry().center() - rect().center());
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    placeTwips(SSTab1, 195, 300, 11655, 6495);
    // This order gives the tabs the indexes 0 to 3 that saveTab and SSTab1_Click test. The signal
    // is connected only afterwards, because adding the first tab already changes the current one.
    buildNamesTab();
    buildToolbarTab();
    buildRelationTab();
    buildFieldsTab();
    cmd_save = new QPushButton(QStringLiteral("保存退出"), this);
    cmd_save->setObjectName(QStringLiteral("cmd_save"));
    placeTwips(cmd_save, 8940, 6945, 1380, 435);
    cmd_exit = new QPushButton(QStringLiteral("不保存退出"), this);
    cmd_exit->setObjectName(QStringLiteral("cmd_exit"));
    placeTwips(cmd_exit, 10500, 6930, 1380, 435);
    addLabel(this, QStringLiteral("Label17"),
             QStringLiteral("在上面几个页面中切换速度稍微慢一点,请耐性等候"), 225, 7035, 6000, 285);

    // The signal brings only the new tab, so m_currentTab remembers the one being left. Going from
    // 0 to 2 saves tab 0 and then fills the headings of tab 2.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int) {
        const int left = m_currentTab;
        m_currentTab = SSTab1->currentIndex();
        SSTab1_Click(left);
    });
    connect(cmd_save, &QPushButton::clicked, this, [this] { cmd_save_Click(); });
    connect(cmd_exit, &QPushButton::clicked, this, [this] { reject(); });

    // The load runs once per opening, so that no later activation throws edits away.
    Form_Load();
}

// The dialog lives on the stack for the length of the call, so whatever is to last must be stored
// or applied before exec returns.
void form_app_setting::Open(QWidget* owner) {
    form_app_setting dialog(owner);
    ui::dialogs().exec(&dialog);
}

void form_app_setting::buildNamesTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tab_names"));
    SSTab1->addTab(page, QStringLiteral("主要对象的名称"));
    tabLabel(
        page, QStringLiteral("Label7"),
        QStringLiteral("您可以自己设定本软件管理的主要对象的名称，在修改完成之后请点击“保存设置”"
                       "来确定您的修改结果。"),
        300, 600, 11000, 315);
    static const char* names[] = {"txt_account", "txt_opportunity", "txt_contact", "txt_schedule",
                                  "txt_document"};
    static const QString notes[] = {
        QStringLiteral(
            "一般指某种团队、组织、法人单位，比较常见的名称是“单位”、“客户”等大的分类。"),
        QStringLiteral(
            "一般指某种项目、任务、需要长期跟踪的事件，可以显示成“项目”、“任务”、“销售项目”"
            "、“市场活动”等，因为这个对象涉及起始、结束日期，和相关的费用，进展程度，也可以"
            "表示为处于执行阶段的“订单”、“协议约定”等。"),
        QStringLiteral(
            "一般指个人，通常表示为“联系人”，如果您是以自然人作为客户（比如寿险业务员），也"
            "可以把这个对象标志为客户。"),
        QStringLiteral(
            "一般指的是日程安排，指的是在比较短时间内计划或者已经发生的事件、记录、计划、行"
            "动等。常见的表示是“日程安排”、“计划/日志“等。可以记录这个对象相关的费用，并能"
            "够根据日期段来统计。"),
        QStringLiteral("就是电子文件，常表示为“文档附件”、或者专门的“合同”、“协议”、“订单”"),
    };
    for (int i = 0; i < 5; ++i) {
        // Rows start at 1100, 2150, 3200, 4250 and 5300; the notes are 900 high, which leaves 150
        // between them.
        const int top = 1100 + i * 1050;
        auto* icon =
            tabLabel(page, QStringLiteral("img_name%1").arg(i), QString(), 300, top, 480, 480);
        icon->setPixmap(varnel_main::ImageList1.Pixmap(QString::fromLatin1(kKindPictures[i])));
        auto* box = new QLineEdit(page);
        box->setObjectName(QString::fromLatin1(names[i]));
        placeOnTab(box, 900, top, 1590, 435);
        txt_names[i] = box;
        tabLabel(page, QStringLiteral("Label%1").arg(9 + i), notes[i], 2700, top, 8600, 900);
        // editingFinished comes on Enter or when the box loses the focus, so a name is checked
        // once it is complete and not at every letter.
        connect(box, &QLineEdit::editingFinished, this, [this, box] { checkName(box); });
    }
    txt_account = txt_names[0];
    txt_opportunity = txt_names[1];
    txt_contact = txt_names[2];
    txt_schedule = txt_names[3];
    txt_document = txt_names[4];
}

void form_app_setting::buildToolbarTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tab_toolbar"));
    SSTab1->addTab(page, QStringLiteral("菜单工具栏的显示次序"));
    lv_menu = checkList(page, "lv_menu", 210, 735);
    Cmd_menu_up = pictureButton(page, "Cmd_menu_up", QStringLiteral("up"), 3675, 5460);
    cmd_menu_down = pictureButton(page, "cmd_menu_down", QStringLiteral("down"), 3675, 5880);
    tabLabel(page, QStringLiteral("Label31"), QStringLiteral("1. 在左边的列表中选择您要移动的按钮"),
             4200, 735, 7000, 315);
    tabLabel(page, QStringLiteral("Label2"),
             QStringLiteral("2. 用列表右下角的“向上”/“向下”按钮来调整选中对象的显示次序"), 4200,
             1155, 7000, 315);
    tabLabel(page, QStringLiteral("Label1"),
             QStringLiteral("3.  选择对象左边的“复选框”来决定是否要显示该对象"), 4200, 1575, 7000,
             315);
    tabLabel(page, QStringLiteral("Label14"), QStringLiteral("4. 点击“保存设置”，保存修改结果。"),
             4200, 1995, 7000, 315);
    connect(Cmd_menu_up, &QPushButton::clicked, this, [this] { MoveMenu(-1); });
    connect(cmd_menu_down, &QPushButton::clicked, this, [this] { MoveMenu(1); });
    connect(lv_menu, &QTreeWidget::itemClicked, this, [this] { lv_menu_Click(); });
    // A tick alone counts as a click, so the preview is current at once.
    connect(lv_menu, &QTreeWidget::itemChanged, this, [this] {
        if (!m_guard)
            lv_menu_Click();
    });
}

void form_app_setting::buildRelationTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tab_related"));
    SSTab1->addTab(page, QStringLiteral("相关信息的显示与可编辑性"));
    // Groups acc, opp, con, sch, doc: acc, con and doc in the left column, opp and sch right.
    static const QPoint origin[] = {
        {150, 450}, {5900, 450}, {150, 2350}, {5900, 2350}, {150, 4250}};
    static const char* titles[] = {"lbl_account", "lbl_opportunity", "lbl_contact", "lbl_schedule",
                                   "lbl_document"};
    static const QHash<QString, QString> relatedPicture{
        {QStringLiteral("acc"), QStringLiteral("r_account")},
        {QStringLiteral("opp"), QStringLiteral("r_opportunity")},
        {QStringLiteral("con"), QStringLiteral("r_contact")},
        {QStringLiteral("sch"), QStringLiteral("r_schedule")},
        {QStringLiteral("doc"), QStringLiteral("r_document")}};
    for (int g = 0; g < 5; ++g) {
        const auto& group = appsetting::RelationGroups()[g];
        const int x = origin[g].x(), y = origin[g].y();
        auto* icon =
            tabLabel(page, QStringLiteral("img_%1").arg(group.prefix), QString(), x, y, 480, 480);
        icon->setPixmap(varnel_main::ImageList1.Pixmap(QString::fromLatin1(kKindPictures[g])));
        lbl_group[g] =
            tabLabel(page, QString::fromLatin1(titles[g]), QString(), x + 560, y + 80, 4000, 315);
        QFont bold = lbl_group[g]->font();
        bold.setBold(true);
        lbl_group[g]->setFont(bold);
        for (int box = 0; box < 4; ++box) {
            // The four rows of the first group lie at 950, 1280, 1610 and 1940, above the next
            // group in its column at 2350.
            const int top = y + 500 + box * 330;
            // Drops the key's first four characters; what is left has to be one of
            // relatedPicture's keys, or value() returns an empty picture name.
            const QString related = group.keys[box].mid(4);
            auto* pic = tabLabel(page, QString(), QString(), x + 300, top, 240, 240);
            pic->setPixmap(varnel_main::ImageList2.Pixmap(relatedPicture.value(related)));
            auto* caption = new QLineEdit(page);
            caption->setObjectName(QStringLiteral("txt_%1_related_%2").arg(group.prefix).arg(box));
            placeOnTab(caption, x + 600, top, 1440, 315);
            auto* shown = new QCheckBox(QStringLiteral("显示"), page);
            shown->setObjectName(QStringLiteral("chk_%1_related_v_%2").arg(group.prefix).arg(box));
            placeOnTab(shown, x + 2200, top, 900, 285);
            auto* editable = new QCheckBox(QStringLiteral("可编辑"), page);
            editable->setObjectName(
                QStringLiteral("chk_%1_related_e_%2").arg(group.prefix).arg(box));
            placeOnTab(editable, x + 3200, top, 1100, 285);
            txt_related[g][box] = caption;
            connect(caption, &QLineEdit::editingFinished, this,
                    [this, caption] { checkOneLine(caption); });
            chk_related_v[g][box] = shown;
            chk_related_e[g][box] = editable;
            // Editable implies shown; the rules end after one step.
            connect(editable, &QCheckBox::toggled, this, [shown](bool on) {
                if (on)
                    shown->setChecked(true);
            });
            connect(shown, &QCheckBox::toggled, this, [editable](bool on) {
                if (!on)
                    editable->setChecked(false);
            });
        }
    }
    auto* note =
        tabLabel(page, QStringLiteral("Label15"),
                 QStringLiteral("在这里根据您的需要来确定每个对象的相关信息的显示或是否可以被"
                                "编辑，以及相关信息显示名称。本设置会影响相关信息的显示页面。"),
                 5900, 4750, 5500, 900);
    QPalette blue = note->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    note->setPalette(blue);
}

void form_app_setting::buildFieldsTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tab_fields"));
    SSTab1->addTab(page, QStringLiteral("对象字段名称及列表次序"));
    static const int lefts[] = {4200, 5670, 7260, 8715, 10185};
    static const char* captions[] = {"客户/单位", "项目/任务", "联系人", "日程安排", "文档附件"};
    for (int i = 0; i < 5; ++i) {
        Option1[i] = new QRadioButton(QString::fromUtf8(captions[i]), page);
        Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        placeOnTab(Option1[i], lefts[i], 1155, 1400, 285);
        // setChecked does not send clicked, so the calls below and in loadFieldKind switch the
        // button without starting Option1_Click.
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    Option1[0]->setChecked(true);
    lv_field = checkList(page, "lv_field", 195, 690);
    cmd_field_up = pictureButton(page, "cmd_field_up", QStringLiteral("up"), 3675, 5460);
    cmd_field_down = pictureButton(page, "cmd_field_down", QStringLiteral("down"), 3675, 5880);
    txt_edit = new QLineEdit(QStringLiteral(" "), page);
    txt_edit->setObjectName(QStringLiteral("txt_edit"));
    placeOnTab(txt_edit, 4410, 3255, 2640, 330);
    const std::pair<const char*, const char*> labels[] = {
        {"Label4", "1. 选择要设定的对象后，设置其字段在列表中是否显示，以及显示的次序"},
        {"Label5", "2. 在左边列表中选择您要移动位置的字段"},
        {"Label3", "3. 用列表右下角的“向上”“向下”按钮来调整选中字段的显示次序"},
        {"Label6", "4. 操作字段左边的选择框决定是否显示该字段"},
        {"Label16", "5. 修改选择字段的标题（显示名称）"},
        {"Label8", "6. 点击“保存设置”，保存修改结果。"}};
    // Step 5 ends at 2940 + 315 = 3255, where txt_edit begins, so its text stands right above the
    // box it speaks of.
    static const int tops[] = {735, 1680, 2100, 2520, 2940, 3780};
    for (int i = 0; i < 6; ++i)
        tabLabel(page, QString::fromLatin1(labels[i].first), QString::fromUtf8(labels[i].second),
                 4200, tops[i], 7200, 315);
    connect(cmd_field_up, &QPushButton::clicked, this, [this] { MoveField(-1); });
    connect(cmd_field_down, &QPushButton::clicked, this, [this] { MoveField(1); });
    connect(lv_field, &QTreeWidget::itemClicked, this, [this] { lv_field_Click(); });
    connect(txt_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        // A refused text comes back here as one line.
        if (m_guard || m_fieldKey.isEmpty() || !checkOneLine(txt_edit))
            return;
        // The row is looked up by key because fillList deletes and rebuilds the items, which would
        // leave a kept pointer dangling.
        for (int i = 0; i < lv_field->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = lv_field->topLevelItem(i);
            if (item->data(0, Qt::UserRole).toString() == m_fieldKey) {
                const QSignalBlocker quiet(lv_field);
                item->setText(0, text);
            }
        }
    });
}

// Turns the radio button's index into the kind code for LoadFields and SaveFieldSettings. The
// first two are swapped: button 0 gives 2 and button 1 gives 1, while button 2 gives 3.
int form_app_setting::currentFieldKind() const {
    static const int codes[] = {2, 1, 3, 4, 5};
    return codes[m_kindOption];
}

void form_app_setting::Form_Load() {
    guarded(QStringLiteral("Err_Form_Load"), [this] {
        const auto names = appsetting::CurrentNames();
        for (int i = 0; i < 5; ++i)
            txt_names[i]->setText(names[i]);
        fillList(lv_menu, appsetting::LoadToolbar(), true);
        for (int g = 0; g < 5; ++g) {
            const auto boxes = appsetting::LoadRelationGroup(appsetting::RelationGroups()[g]);
            for (int box = 0; box < 4; ++box) {
                txt_related[g][box]->setText(boxes[box].caption);
                // Set before the editable box, since the toggle rules act here too: a stored pair
                // of hidden but editable ends with both ticked, where the other order would end
                // with neither.
                chk_related_v[g][box]->setChecked(boxes[box].shown);
                chk_related_e[g][box]->setChecked(boxes[box].editable);
            }
        }
        fillList(lv_field, appsetting::LoadFields(currentFieldKind()), false);
    });
}

// Rebuilds the list from the entries and deletes the old rows, so item pointers and the current
// row are lost. It ends with m_guard off whatever it was before, so a caller that needs the guard
// has to raise it after this call.
void form_app_setting::fillList(QTreeWidget* list, const QList<appsetting::ListEntry>& entries,
                                bool icons) {
    m_guard = true;
    const QSignalBlocker quiet(list);
    list->clear();
    for (int i = 0; i < entries.size(); ++i) {
        const auto& e = entries.at(i);
        auto* item =
            new QTreeWidgetItem(list, {e.caption, order(i + 1), icons ? e.key : QString()});
        item->setData(0, Qt::UserRole, e.key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, e.ticked ? Qt::Checked : Qt::Unchecked);
        if (icons && !e.key.contains(QLatin1String("sepline")))
            item->setIcon(0, varnel_main::ImageList1.Picture(e.key));
    }
    m_guard = false;
}

// The inverse of fillList: row order becomes entry order, and caption and tick are taken as they
// now stand, edits included.
QList<appsetting::ListEntry> form_app_setting::entriesOf(const QTreeWidget* list) {
    QList<appsetting::ListEntry> entries;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        entries.append({item->data(0, Qt::UserRole).toString(), item->text(0),
                        item->checkState(0) == Qt::Checked});
    }
    return entries;
}

// True means the text was fine as it stood. Otherwise the corrected text is put in and false
// returned; by then setText has already sent textChanged, so a handler that called this has run
// once more with the new text.
bool form_app_setting::checkOneLine(QLineEdit* box) {
    const QString line = appsetting::OneLine(box->text());
    if (line == box->text())
        return true;
    ui::message(appsetting::kNotOneLine, ui::Icon::None, ui::Buttons::Ok, QString(), this);
    box->setText(line);
    box->setFocus();
    return false;
}

// The one-line rule goes first, so that the length is measured on the text that will remain. A
// name of exactly kMaxNameLength characters passes; a longer one is cut and the focus goes back to
// its box.
void form_app_setting::checkName(QLineEdit* box) {
    checkOneLine(box);
    if (text::characterCount(box->text()) <= appsetting::kMaxNameLength)
        return;
    ui::message(appsetting::kNameTooLong, ui::Icon::None, ui::Buttons::Ok, QString(), this);
    box->setText(text::firstCharacters(box->text(), appsetting::kMaxNameLength));
    box->setFocus();
}

bool form_app_setting::SaveObjectNames() {
    // The name check has cut every name before the save reads the boxes.
    for (QLineEdit* box : txt_names)
        checkName(box);
    std::array<QString, 5> names;
    for (int i = 0; i < 5; ++i)
        names[i] = txt_names[i]->text();
    return guarded(QStringLiteral("err_save_tab1"), [&] { appsetting::SaveObjectNames(names); });
}

bool form_app_setting::SaveToolbarOrder() {
    return guarded(QStringLiteral("err_save_tab2"),
                   [&] { appsetting::SaveToolbarOrder(entriesOf(lv_menu)); });
}

// Saves all five groups in one call, indexed by group and box as Form_Load filled them. The
// captions are checked again because a box still being edited may not have sent editingFinished.
bool form_app_setting::SaveRelationTabs() {
    for (const auto& group : txt_related)
        for (QLineEdit* box : group)
            checkOneLine(box);
    std::array<appsetting::RelationBoxes, 5> groups;
    for (int g = 0; g < 5; ++g) {
        for (int box = 0; box < 4; ++box)
            groups[g][box] = {txt_related[g][box]->text(), chk_related_v[g][box]->isChecked(),
                              chk_related_e[g][box]->isChecked()};
    }
    return guarded(QStringLiteral("err_save_tab3"), [&] { appsetting::SaveRelationTabs(groups); });
}

// Stores the list under the kind that m_kindOption names, so that index must not change while the
// list still shows the former kind's fields.
bool form_app_setting::SaveFieldSettings() {
    return guarded(QStringLiteral("err_save_tab4"),
                   [&] { appsetting::SaveFieldSettings(currentFieldKind(), entriesOf(lv_field)); });
}

bool form_app_setting::saveTab(int tab) {
    switch (tab) {
    case 0:
        return SaveObjectNames();
    case 1:
        return SaveToolbarOrder();
    case 2:
        return SaveRelationTabs();
    case 3:
        return SaveFieldSettings();
    // The tab control reports -1 when it has no current tab; having nothing to store counts as
    // success.
    default:
        return true;
    }
}

// Stores the tab just left, then refreshes the one now showing. The headings and radio captions
// come from the name boxes, not from the stored names, and replace the captions given in
// buildFieldsTab.
void form_app_setting::SSTab1_Click(int tabLeft) {
    saveTab(tabLeft);
    guarded(QStringLiteral("Err_SStab1_Click"), [this] {
        if (SSTab1->currentIndex() == 2) {
            for (int g = 0; g < 5; ++g)
                lbl_group[g]->setText(txt_names[g]->text().trimmed() +
                                      QStringLiteral("的相关信息")); // groups in name order
        }
        if (SSTab1->currentIndex() == 3) {
            for (int i = 0; i < 5; ++i)
                Option1[i]->setText(txt_names[i]->text().trimmed());
        }
    });
}

// Stores just the tab showing, since other tabs that were opened went through saveTab when they
// were left. Cancel closes the dialog with the settings stored but not applied; if applying them
// fails, the dialog stays open.
void form_app_setting::cmd_save_Click() {
    // A tab that could not be stored keeps the dialog open with its edits.
    if (!saveTab(SSTab1->currentIndex()))
        return;
    const ui::Answer answer =
        ui::message(QStringLiteral(" 现在执行界面修改的结果吗?"), ui::Icon::None,
                    ui::Buttons::OkCancel, QStringLiteral("Varnel 提示"), this);
    if (answer == ui::Answer::Ok && !guarded(QStringLiteral("Err_cmd_save_Click"), [this] {
            appsetting::ApplyInterface(parentWidget());
        }))
        return;
    accept();
}

void form_app_setting::Option1_Click(int index) {
    guarded(QStringLiteral("Err_Option1_Click"), [&] {
        if (index == m_kindOption)
            return;
        // The list shown so far is stored under its own kind first.
        SaveFieldSettings();
        loadFieldKind(index);
    });
}

void form_app_setting::loadFieldKind(int index) {
    // Has to be set before the load below, because currentFieldKind() reads it.
    m_kindOption = index;
    Option1[index]->setChecked(true);
    // Clearing the box without the guard would send an empty text to the row that m_fieldKey still
    // names.
    m_guard = true;
    txt_edit->clear();
    m_guard = false;
    // With no key, typing in the box changes nothing until a row of the new list is clicked.
    m_fieldKey.clear();
    fillList(lv_field, appsetting::LoadFields(currentFieldKind()), false);
}

// Moves the entry in a copy, refills the list from it and selects the row at its new place. d is
// -1 for up and 1 for down. `selected` is dead after fillList, which is why the index from
// MoveEntry is kept.
void form_app_setting::moveItem(QTreeWidget* list, int d) {
    QTreeWidgetItem* selected = list->currentItem();
    if (!selected)
        return;
    auto entries = entriesOf(list);
    const int to = appsetting::MoveEntry(entries, list->indexOfTopLevelItem(selected), d);
    fillList(list, entries, list == lv_menu);
    list->setCurrentItem(list->topLevelItem(to));
    list->setFocus();
}

void form_app_setting::MoveMenu(int d) {
    guarded(d < 0 ? QStringLiteral("Err_Cmd_menu_up_Click")
                  : QStringLiteral("Err_cmd_menu_down_Click"),
            [&] { moveItem(lv_menu, d); });
    // The refill sends no signals, so the buttons and the preview are brought up to date by this
    // call.
    lv_menu_Click();
}

void form_app_setting::MoveField(int d) {
    guarded(d < 0 ? QStringLiteral("Err_cmd_field_up_Click")
                  : QStringLiteral("Err_cmd_field_down_Click"),
            [&] { moveItem(lv_field, d); });
    lv_field_Click();
}

void form_app_setting::lv_menu_Click() {
    guarded(QStringLiteral("Err_lv_menu_Click"), [this] {
        if (QTreeWidgetItem* item = lv_menu->currentItem()) {
            const int i = lv_menu->indexOfTopLevelItem(item);
            // Of 5 rows, row 0 turns Up off and row 4 turns Down off. With no current row the
            // buttons stay as they are, while the preview still runs.
            Cmd_menu_up->setEnabled(i > 0);
            cmd_menu_down->setEnabled(i < lv_menu->topLevelItemCount() - 1);
        }
        previewToolbar();
    });
}

// Shows the order and ticks in the main window without storing them. The cast gives null when the
// dialog has no owner or another kind of owner, and then there is no preview.
void form_app_setting::previewToolbar() {
    auto* window = dynamic_cast<varnel_main*>(parentWidget());
    if (!window)
        return;
    QList<ToolbarRow> rows;
    for (const auto& e : entriesOf(lv_menu))
        rows.append({e.key, e.caption, e.ticked ? 1 : 0});
    window->ShowToolbar(rows);
}

void form_app_setting::lv_field_Click() {
    guarded(QStringLiteral("Err_lv_field_Click"), [this] {
        QTreeWidgetItem* item = lv_field->currentItem();
        if (!item)
            return;
        const int i = lv_field->indexOfTopLevelItem(item);
        cmd_field_up->setEnabled(i > 0);
        cmd_field_down->setEnabled(i < lv_field->topLevelItemCount() - 1);
        // m_fieldKey still names the former row here. Unguarded, setText would write this row's
        // caption into that one, so the guard is up and the key changes only afterwards.
        m_guard = true;
        txt_edit->setText(item->text(0));
        m_guard = false;
        m_fieldKey = item->data(0, Qt::UserRole).toString();
    });
}
