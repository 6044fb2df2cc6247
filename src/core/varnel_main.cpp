#include "core/varnel_main.h"

#include "core/dispatcher.h"
#include "core/errorreport.h"
#include "core/global.h"
#include "core/pagehistory.h"
#include "core/pageregistry.h"
#include "core/statuspanels.h"
#include "platform/db/keptlog.h"
#include "platform/ui/addresses.h"
#include "platform/ui/seams.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

using namespace main_layout;
using ui::twips;

varnel_main::varnel_main(std::unique_ptr<MainWindowSettings> settings, QWidget* parent)
    : QMainWindow(parent)
    , m_settings(settings ? std::move(settings) : DesignedSettings()) {
    setObjectName(QStringLiteral("varnel_main"));
    setWindowTitle(QStringLiteral("Varnel周报汇总软件3.0"));
    setWindowIcon(ImgList_Logo.Picture(QStringLiteral("bluelogo")));
    resize(twips(15405), twips(10875));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    QFont song(QStringLiteral("宋体"));
    song.setPointSize(9);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setContextMenuPolicy(Qt::PreventContextMenu);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Toolbar1->setIconSize(ImageList1.ImageSize());
    Toolbar1->setFixedHeight(twips(kToolbarHeight));
    Toolbar1->setFont(song);
    addToolBar(Qt::TopToolBarArea, Toolbar1);
    connect(Toolbar1, &QToolBar::actionTriggered, this,
            [this](QAction* action) { ToolbarClick(action->objectName()); });

    m_pages = new QWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    m_pages->setAutoFillBackground(true);
    m_pages->setPalette(pal);
    setCentralWidget(m_pages);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    status->setFixedHeight(twips(kStatusHeight));
    status->setFont(song);
    setStatusBar(status);
    const int widths[] = {twips(kPanel1Width), twips(kPanel2Width), twips(kPanel3Width)};
    m_panels = new StatusPanels(widths, status);
    Panel(1)->setText(maker::kTeamName + u' ' + maker::kHost);
    Panel(2)->setText(QStringLiteral("联系我们：") + maker::kSupportEmail);
    Panel(3)->setAlignment(Qt::AlignCenter);
    Panel(4)->setText(QStringLiteral("3.0.20070408"));
    status->addWidget(m_panels, 1);

    pageForms().setHost(m_pages);
    setProgressDisplay(this);
    // The check of a team database found written over reads the whole file, seconds for a large
    // one: it shows on the display in use, as the program's own long operations do.
    kept_log::setOnCheckProgress([](int total, int index) { ::ShowStatus(total, index); });
}

varnel_main::~varnel_main() {
    if (progressDisplay() == this)
        setProgressDisplay(nullptr);
    PageForms& forms = pageForms();
    if (forms.host() == m_pages) {
        forms.destroyForms();
        forms.setHost(nullptr);
    }
}

QLabel* varnel_main::Panel(int index) const {
    return m_panels->panel(index);
}

void varnel_main::Load() {
    g_SelectScope = 0;
    g_SelectEmail.clear();
    m_settings->InitColObj();
    m_loaded = false;
    InitToolBar();
    // The window appears with its page forms; the first page needs the pane origins of the size
    // it has now, whatever the window manager makes of "maximised" later.
    showMaximized();
    layoutPanes();
    HideAllForms();
    g_History.Init();
    const PageHistory& h = g_History;
    G_VIEW(view_mode::Relayout, h.c_PageNo, h.c_StrCondition, h.c_RecordID, h.c_Date,
           h.c_RelatedPage, 0, QString());
    m_loaded = true;
}

void varnel_main::InitToolBar() {
    ShowToolbar(m_settings->ToolbarRows());
    ApplyObjectCaptions(m_settings->ObjectCaptions());
}

void varnel_main::ShowToolbar(const QList<ToolbarRow>& rows) {
    Toolbar1->clear();
    for (const ToolbarItem& item : ToolbarItems(rows)) {
        QAction* action = item.separator
                              ? Toolbar1->addSeparator()
                              : Toolbar1->addAction(ImageList1.Picture(item.key), item.caption);
        action->setObjectName(item.key);
    }
}

void varnel_main::ShowStatus(int pTotal, int pIndex) {
    if (pTotal == 0) {
        ShowError(11, QStringLiteral("除数为零"), objectName(), QStringLiteral("ShowStatus"));
        return;
    }
    const ProgressStep step = ProgressStepFor(pTotal, pIndex);
    QLabel* picture = Panel(3);
    const bool shownBefore = !picture->isHidden();
    const bool newPicture = step.picture != 0 && step.picture != m_statusPicture;
    if (newPicture) {
        picture->setPixmap(ImgList_Status.Pixmap(ProgressPictureKey(step.picture)));
        m_statusPicture = step.picture;
    }
    // Long operations keep the event loop waiting, so what changed is painted now. A long
    // operation reports every row, while the bar changes a few times in all: the panels are
    // placed and drawn again when the picture shows, the picture alone when it changes. The
    // last step ends the operation, and the event loop, waiting no more, draws the panels
    // without the picture (or, when an enclosing operation shows it again first, nothing).
    m_panels->setPictureShown(!step.hide);
    if (shownBefore == step.hide) {
        if (step.hide)
            m_panels->update();
        else
            m_panels->repaint();
    } else if (newPicture) {
        picture->repaint();
    }
}

void varnel_main::ToolbarClick(const QString& key) {
    g_RelatedPage = 0;
    if (key == QLatin1String("back") || key == QLatin1String("forward")) {
        if (key == QLatin1String("back"))
            g_History.MovePrevious();
        else
            g_History.MoveNext();
        ShowHistoryEntry(view_mode::Show);
        return;
    }
    if (key == QLatin1String("help") || key == QLatin1String("bbs")) {
        ui::OpenAddress(QUrl(key == QLatin1String("help") ? maker::kHelpUrl : maker::kForumUrl),
                        this);
        return;
    }
    const auto request = ToolbarPage(key, g_SelectScope, g_SelectEmail);
    if (!request || !PageAvailable(request->pageNo))
        return; // no page, or its page is not built
    G_VIEW(view_mode::Record, request->pageNo, request->condition, 0, TodayDate(),
           request->relatedPage, g_SelectScope, g_SelectEmail);
}

void varnel_main::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void varnel_main::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    layoutPanes();
    if (m_loaded)
        ShowHistoryEntry(view_mode::Relayout);
}

void varnel_main::layoutPanes() {
    const double width = double(this->width()) * 15;
    if (const auto w = StatusPanel4Width(width, !Panel(3)->isHidden())) {
        m_panel4Width = *w;
        Panel(4)->setMaximumWidth(twips(int(*w)));
    }
    ApplyPaneOrigins(ComputePaneOrigins(width));
}

std::unique_ptr<varnel_main> LoadMainWindow(std::unique_ptr<MainWindowSettings> settings) {
    auto window = std::make_unique<varnel_main>(std::move(settings));
    window->Load();
    return window;
}
