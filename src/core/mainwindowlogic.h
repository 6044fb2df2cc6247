#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

// What the main window decides, without the window: the pane layout, the status panels, the
// progress picture, the toolbar's buttons and the page each button shows. Lengths are twips.

// The designed sizes of the window's panes and panels.
namespace main_layout {
constexpr int kBlockWidth = 15265;    // the panes side by side: left pane and a main-area form
constexpr int kLeftPaneWidth = 2565;  // a left pane; the other panes start right of it
constexpr int kMainAreaHeight = 4415; // the main area's forms (4410) and the gap under them
constexpr int kToolbarHeight = 810;
constexpr int kStatusHeight = 330;
constexpr int kPanel1Width = 3500;
constexpr int kPanel2Width = 3500;
constexpr int kPanel3Width = 4300;
} // namespace main_layout

struct PaneOrigins {
    double leftL = 0, leftT = 0;
    double topL = 0, topT = 0;
    double mainL = 0, mainT = 0;
    double lowL = 0;
    int lowT = 0;
    bool operator==(const PaneOrigins&) const = default;
};

// The pane origins for a window `width` twips wide: centred when wider than the block of panes,
// otherwise at the left edge with the narrow layout's own main-area top. The lower area starts
// kMainAreaHeight under the main area in both.
PaneOrigins ComputePaneOrigins(double width);
// Writes them into g_LeftL ... g_LowT.
void ApplyPaneOrigins(const PaneOrigins& o);

// The last status panel's new width: what the other panels leave of `width`, when that is more
// than 500; otherwise none (the panel keeps its width).
std::optional<double> StatusPanel4Width(double width, bool panel3Visible);

// The progress step of ShowStatus(total, index) (total not 0): the picture 1 to 10 for the
// ratio, 0 when none fits (the ratio is 1 or more); hide when the ratio is exactly 1.
struct ProgressStep {
    int picture = 0;
    bool hide = false;
    bool operator==(const ProgressStep&) const = default;
};
ProgressStep ProgressStepFor(int total, int index);
// The picture keys "one" ... "ten".
QString ProgressPictureKey(int picture);

// A toolbar row of the interface settings, and the captions of the record kinds.
struct ToolbarRow {
    QString ObjName;
    QString ObjDesc;
    int ObjVisible = 1;
};

// The settings the main window reads while it loads: the list-column settings to reload, the
// toolbar rows in position order (hidden ones included) and the display names of the kinds.
class MainWindowSettings {
public:
    virtual ~MainWindowSettings() = default;
    virtual void InitColObj() = 0;
    virtual QList<ToolbarRow> ToolbarRows() = 0;
    // Rows named "opportunity", "account", "contact", "schedule", "document"; missing ones left
    // out.
    virtual QList<ToolbarRow> ObjectCaptions() = 0;
};

// The toolbar as the window is designed, for a program without interface settings.
std::unique_ptr<MainWindowSettings> DesignedSettings();

// One toolbar entry: a button with key and caption, or a separator.
struct ToolbarItem {
    QString key;
    QString caption;
    bool separator = false;
    bool operator==(const ToolbarItem&) const = default;
};
// The visible rows in order; a name containing "sepline" is a separator.
QList<ToolbarItem> ToolbarItems(const QList<ToolbarRow>& rows);
// Sets g_OppCaption ... g_DocCaption from the caption rows; a kind without a row keeps its
// designed name.
void ApplyObjectCaptions(const QList<ToolbarRow>& captions);

// The page a toolbar button shows: page number, condition and related-page flag. None for the
// buttons that show no page (back, forward, help, bbs, unknown keys) and for the list buttons
// under a scope other than 0 or 1.
struct PageRequest {
    int pageNo = 0;
    QString condition;
    int relatedPage = 0;
    bool operator==(const PageRequest&) const = default;
};
std::optional<PageRequest> ToolbarPage(const QString& key, int scope, const QString& email);
