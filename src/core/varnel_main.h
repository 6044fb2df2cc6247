#pragma once

#include "core/imagelist.h"
#include "core/mainwindowlogic.h"
#include "core/progress.h"

#include <QMainWindow>
#include <memory>

class QLabel;
class QToolBar;
class StatusPanels;

// The program's main window: a frame for the page forms with the toolbar along its top and the
// status bar along its bottom. It lays out the four panes on every resize, dispatches toolbar
// clicks and shows the progress of long operations. It shows no data itself.
class varnel_main : public QMainWindow, public ProgressDisplay {
public:
    explicit varnel_main(std::unique_ptr<MainWindowSettings> settings = DesignedSettings(),
                         QWidget* parent = nullptr);
    ~varnel_main() override;

    // The load sequence: whole-team scope, list-column settings, toolbar, every page form
    // created hidden, the history started, the home page shown; the window shows maximised.
    void Load();
    // Rebuilds the toolbar and reloads the record kinds' display names.
    void InitToolBar();
    // Builds the toolbar from `rows` in their order, the shown ones only (also the
    // customisation dialog's preview; the buttons keep their keys, so they go on working).
    void ShowToolbar(const QList<ToolbarRow>& rows);
    // Shows the picture of step `pIndex` of `pTotal` in the third status panel and hides the
    // panel at the last step; what shows is painted at once, the hidden panel at the next
    // paint. A zero total is reported, not divided.
    void ShowStatus(int pTotal, int pIndex) override;
    // What a click on the toolbar button `key` does.
    void ToolbarClick(const QString& key);

    // Pictures by key: toolbar buttons, the customisation dialog, logos ("whitelogo",
    // "bluelogo"), the row height of list views, progress ("one" ... "ten"), related tabs.
    static inline const ImageList ImageList1{"toolbar", 24, 24};
    static inline const ImageList ImageList2{"custom", 16, 16};
    static inline const ImageList ImgList_Logo{"", 117, 48};
    static inline const ImageList Imglist_LineHeight{"", 1, 20};
    static inline const ImageList ImgList_Status{"status", 280, 14};
    static inline const ImageList ImgList_Related{"related", 16, 16};

    QToolBar* Toolbar1 = nullptr;
    // Status panels 1 to 4: team, contact, progress picture, version.
    QLabel* Panel(int index) const;
    // The area below the toolbar where the page forms live.
    QWidget* PageArea() const { return m_pages; }

    bool Loaded() const { return m_loaded; }
    // The progress picture last set (1 to 10), 0 before the first.
    int StatusPicture() const { return m_statusPicture; }
    // The last panel's width in twips, as the last resize set it.
    double Panel4Width() const { return m_panel4Width; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Alt+F4 that no control took closes the window, which ends the program, also where the
    // window system leaves the key to the program.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutPanes();

    std::unique_ptr<MainWindowSettings> m_settings;
    QWidget* m_pages = nullptr;
    StatusPanels* m_panels = nullptr;
    bool m_loaded = false;
    int m_statusPicture = 0;
    double m_panel4Width = 0;
};

// Start-up's entry (after RegisterPageForms): creates the main window and runs its load
// sequence. The window lives until the program ends; closing it ends the program.
std::unique_ptr<varnel_main>
LoadMainWindow(std::unique_ptr<MainWindowSettings> settings = DesignedSettings());
