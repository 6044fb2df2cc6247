#pragma once

#include "tools/settings/interfacesettings.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The customisation dialog "设置软件的菜单及应用模式": the display names of the five kinds, the
// toolbar's order and visibility (previewed on the main toolbar), the tabs of the related-records
// forms and each kind's list columns. Leaving a tab saves it; "保存退出" saves the tab shown and,
// when the user agrees, makes every built form and the toolbar read the settings again.
class form_app_setting : public QDialog {
public:
    explicit form_app_setting(QWidget* owner = nullptr);

    // Opens the dialog modally over `owner` (the main window) and returns when it is closed.
    static void Open(QWidget* owner);

    QTabWidget* SSTab1;
    QPushButton* cmd_save;
    QPushButton* cmd_exit;
    // Tab 0, in the order account, opportunity, contact, schedule, document.
    std::array<QLineEdit*, 5> txt_names{};
    QLineEdit* txt_account;
    QLineEdit* txt_opportunity;
    QLineEdit* txt_contact;
    QLineEdit* txt_schedule;
    QLineEdit* txt_document;
    // Tab 1.
    QTreeWidget* lv_menu;
    QPushButton* Cmd_menu_up;
    QPushButton* cmd_menu_down;
    // Tab 2, groups in the order acc, opp, con, sch, doc; rows by box number.
    std::array<QLabel*, 5> lbl_group{};
    std::array<std::array<QLineEdit*, 4>, 5> txt_related{};
    std::array<std::array<QCheckBox*, 4>, 5> chk_related_v{};
    std::array<std::array<QCheckBox*, 4>, 5> chk_related_e{};
    // Tab 3.
    std::array<QRadioButton*, 5> Option1{};
    QTreeWidget* lv_field;
    QPushButton* cmd_field_up;
    QPushButton* cmd_field_down;
    QLineEdit* txt_edit;

    // The object kind code of the kind option chosen on tab 3.
    int currentFieldKind() const;

    void SSTab1_Click(int tabLeft);
    void cmd_save_Click();
    void Option1_Click(int index);
    // Moves the selected item of lv_menu (or lv_field) up (-1) or down (1).
    void MoveMenu(int d);
    void MoveField(int d);
    void lv_menu_Click();
    void lv_field_Click();
    // The savers of the four tabs; false (already reported, nothing stored) when one fails.
    bool SaveObjectNames();
    bool SaveToolbarOrder();
    bool SaveRelationTabs();
    bool SaveFieldSettings();

private:
    void buildNamesTab();
    void buildToolbarTab();
    void buildRelationTab();
    void buildFieldsTab();
    void Form_Load();
    bool saveTab(int tab);
    bool checkOneLine(QLineEdit* box);
    void checkName(QLineEdit* box);
    void fillList(QTreeWidget* list, const QList<appsetting::ListEntry>& entries, bool icons);
    static QList<appsetting::ListEntry> entriesOf(const QTreeWidget* list);
    void moveItem(QTreeWidget* list, int d);
    void previewToolbar();
    void loadFieldKind(int index);

    int m_currentTab = 0;
    int m_kindOption = 0;
    QString m_fieldKey;
    bool m_guard = false;
};
