#pragma once

#include "core/pageform.h"
#include "core/pagehooks.h"
#include "home/memberdeletion.h"
#include "platform/memberfile/memberfilereader.h"

#include <QStringList>
#include <array>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// The home page (page 1): the import links, the keyword search, the date-statistic links and the
// team member list with the deletion of the ticked members. What it decides lives in
// home_page, home_settings, member_deletion and RunHomeSearch; this class only holds the
// controls and hands their events on.
class form_index : public PageWidget<PageForm>, public InterfaceForm {
public:
    explicit form_index(QWidget* parent = nullptr);

    // Sets the shown-flag; the first time also reveals the search, the statistics and the member
    // list and reads the captions and settings; every time selects the contact search.
    void ShowForm() override;
    // Logo, search option captions, statistic link captions, then the member list.
    void InitInterface() override;
    // The mail signature, the search address prefixes and the update notice.
    void InitSoftware2();
    // Reloads the member list from `employees`; no row is ticked afterwards.
    void List_Employee();
    // The member report import, which reloads the member list when it ends.
    void Input_Vnr3();
    // The reader of member report files the import runs (the one beside the program).
    MemberFileReader importReader;
    // Lets the data controls go and compacts the team database.
    void Compress_Data();

    // The e-mails of the ticked members, as stored.
    QStringList CheckedEmails() const;
    // The link `lbl_com`(index), 35 to 60; null for another index.
    QLabel* lbl_com(int index) const;
    // What a click on link `index` does.
    void lbl_com_Click(int index);
    void cmd_search_Click();
    // The link under the mouse (35 to 60), or 0 when every link rests.
    int HighlightedLink() const { return m_highlighted; }

    QLabel* Image1;
    QLabel* Label1;
    QLabel* Img_logo;
    QLabel* lbl_search;
    std::array<QRadioButton*, 6> opt_search{};
    QButtonGroup* searchOptions;
    QLabel* lbl_key;
    QLineEdit* txt_search;
    QPushButton* cmd_search;
    QLabel* Image2;
    QLabel* Label2;
    QLabel* Label3;
    std::array<QLabel*, 4> lbl_background{};
    QGroupBox* fra_month;
    QGroupBox* fra_week;
    QGroupBox* Fra_day;
    QGroupBox* fra_today;
    QTreeWidget* lv_today;

protected:
    void FirstShow() override;
    void EveryShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* addLink(QWidget* parent, int index, int left, int top, int width, int height);
    QGroupBox* addFrame(const QString& name, const QString& title, int left, int top, int width,
                        int height);
    void buildStatisticFrame(QGroupBox* frame, int firstIndex, int left);
    // Paints link `index` highlighted and every other statistic link resting (0: all resting).
    void paintLinks(int index);
    void ResetStatLabelColors() { paintLinks(0); }
    member_deletion::Hooks deletionHooks();

    std::array<QLabel*, 26> m_links{};
    QList<QWidget*> m_firstShown; // revealed by the first showing
    int m_highlighted = 0;
};
