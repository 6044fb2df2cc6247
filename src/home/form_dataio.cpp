/*
 * Draws the exchange page at fixed places given in twips and hands its one working command to the
 * home page. The constructor builds the widgets, widens the buttons to a common width, connects
 * the import button and then hides the widgets it listed; FirstShow later reveals that same list.
 * A new widget that should appear with the rest therefore has to join m_firstShown. The page keeps
 * no data and does no file work: a click looks up the home page's form and calls its import.
 */
#include "home/form_dataio.h"

#include "core/dialogparts.h"
#include "core/pageregistry.h"
#include "core/varnel_main.h"
#include "home/form_index.h"
#include "platform/ui/seams.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace {

QFont song(double points, bool bold = false) {
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// A heading or the page title: bold, in the desktop colour, on the page's own background.
QLabel* heading(QWidget* parent, const QString& name, const QString& text, double points, int left,
                int top, int width, int height) {
    QLabel* label = addLabel(parent, name, text, left, top, width, height);
    label->setFont(song(points, true));
    QPalette pal = label->palette();
    // The highlight colour is read once here, so a heading keeps it when the desktop colours
    // change later.
    pal.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::Highlight));
    label->setPalette(pal);
    return label;
}

// A horizontal line from (left, top) to (right, top), in twips.
QFrame* line(QWidget* parent, const QString& name, int left, int top, int right) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Plain);
    // Position and length are converted from twips, while the thickness stays one pixel. Line4,
    // for example, runs from 6720 to 12480 and is 5760 twips long.
    frame->setGeometry(ui::twips(left), ui::twips(top), ui::twips(right - left), 1);
    return frame;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text,
                    const QString& pictureKey, int top) {
    auto* b = new QPushButton(varnel_main::ImageList2.Picture(pictureKey), text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    placeTwips(b, 10680, top, 1815, 375);
    return b;
}

} // namespace

form_dataio::form_dataio(QWidget* parent)
    : PageWidget(parent, FormId::form_dataio, 15165, 9615) {
    setPageLook(this);

    // Created first, so it lies behind its later siblings: the title Label9 spans 360 to 2325 and
    // stands wholly on this bar, which is 2565 wide.
    Label2 = addLabel(this, QStringLiteral("Label2"), QString(), 0, 0, 2565, 9615);
    QPalette bar = Label2->palette();
    bar.setColor(QPalette::Window, QColor(215, 230, 196));
    Label2->setPalette(bar);
    // Without this a label does not paint its Window colour and the bar would not be seen.
    Label2->setAutoFillBackground(true);
    Label9 = heading(this, QStringLiteral("Label9"), QStringLiteral("导入导出"), 21.75, 360, 120,
                     1965, 975);

    lbl_upgrade_old =
        heading(this, QStringLiteral("lbl_upgrade_old"),
                QStringLiteral("导入Varnel 3.0的日志报告文件"), 12, 2880, 180, 3765, 495);
    Line4 = line(this, QStringLiteral("Line4"), 6720, 420, 12480);
    lbl_upgrade_old1 = addLabel(
        this, QStringLiteral("lbl_upgrade_old1"),
        QStringLiteral("导入Varnel日志软件3.0提交的日志报告文件, 文件格式的扩展名为 vnr3."), 2880,
        645, 9405, 375);
    // Created after the description, whose rectangle reaches 12285 across and 1020 down. The
    // button starts at 10680 and 900, so it has to lie in front to take the clicks where the two
    // overlap.
    Cmd_Upgrade = button(this, QStringLiteral("Cmd_Upgrade"), QStringLiteral("导入日志报告文件"),
                         QStringLiteral("down"), 900);

    lbl_backup_restore = heading(this, QStringLiteral("lbl_backup_restore"),
                                 QStringLiteral("汇总数据的操作"), 12, 2880, 1500, 3645, 495);
    Line3 = line(this, QStringLiteral("Line3"), 5145, 1740, 12465);
    Cmd_Backup = button(this, QStringLiteral("Cmd_Backup"), QStringLiteral("导出团队汇总"),
                        QStringLiteral("up"), 1980);
    lbl_backuprestore1 =
        addLabel(this, QStringLiteral("lbl_backuprestore1"),
                 QStringLiteral("导出报汇总软件的数据供上级管理人员查看,截至2007年2月18日,"
                                "没有提供此功能"),
                 2880, 2100, 9645, 375);
    Cmd_Restore = button(this, QStringLiteral("Cmd_Restore"), QStringLiteral("导入团队汇总"),
                         QStringLiteral("down"), 2460);
    lbl_backuprestore2 =
        addLabel(this, QStringLiteral("lbl_backuprestore2"),
                 QStringLiteral("导入下级管理人员的汇总软件的数据,查看该团队的整体情况,"
                                "截至2007年2月18日, 还没有提供"),
                 2880, 2490, 7680, 540);

    lbl_io_model = heading(this, QStringLiteral("lbl_io_model"),
                           QStringLiteral("软件界面模板的导入导出"), 12, 2880, 3165, 3645, 495);
    Line5 = line(this, QStringLiteral("Line5"), 6135, 3405, 12465);
    cmd_Input_Model = button(this, QStringLiteral("cmd_Input_Model"),
                             QStringLiteral("导入界面模板"), QStringLiteral("down"), 3645);
    lbl_io_model1 =
        addLabel(this, QStringLiteral("lbl_io_model1"),
                 QStringLiteral("导入Varnel业务报告汇总软件的模板文件,配置适合您的Varnel软件界面"),
                 2880, 3765, 9645, 375);
    cmd_Output_Model = button(this, QStringLiteral("cmd_Output_Model"),
                              QStringLiteral("导出界面模板"), QStringLiteral("up"), 4125);
    lbl_io_model2 =
        addLabel(this, QStringLiteral("lbl_io_model2"),
                 QStringLiteral("将您的界面导出到模板文件,和其它的Varnel用户一起分享您的经验!"),
                 2880, 4155, 9765, 375);

    // The picture and the longest caption leave no margin in the drawn width: the column of
    // buttons widens, all alike, to what the widest one needs.
    QPushButton* const column[] = {Cmd_Upgrade, Cmd_Backup, Cmd_Restore, cmd_Input_Model,
                                   cmd_Output_Model};
    int width = 0;
    // The drawn width counts as well as the hint, so the column can grow but never shrink below
    // the 1815 twips that button() gave it.
    for (const QPushButton* b : column)
        width = std::max({width, b->width(), b->sizeHint().width()});
    // Only the right edge moves. The heights stay, since the closest buttons start 480 twips apart
    // and are 375 high, which leaves just 105 between them.
    for (QPushButton* b : column)
        b->resize(width, b->height());

    connect(Cmd_Upgrade, &QPushButton::clicked, this, [this] { Cmd_Upgrade_Click(); });
    // Cmd_Backup, Cmd_Restore, cmd_Input_Model and cmd_Output_Model are not provided.

    m_firstShown = {lbl_upgrade_old,
                    lbl_upgrade_old1,
                    lbl_backup_restore,
                    lbl_backuprestore1,
                    lbl_backuprestore2,
                    Cmd_Upgrade,
                    Cmd_Backup,
                    Cmd_Restore,
                    Line3,
                    Line4,
                    Label2,
                    Label9,
                    lbl_io_model,
                    Line5,
                    lbl_io_model1,
                    lbl_io_model2,
                    cmd_Input_Model,
                    cmd_Output_Model};
    // Hidden explicitly, so showing the page alone does not reveal them; each waits for its own
    // show() in FirstShow.
    for (QWidget* w : m_firstShown)
        w->hide();
}

void form_dataio::FirstShow() {
    for (QWidget* w : m_firstShown)
        w->show();
}

// The cast yields null when there is no home page form or one of another type, and the click then
// does nothing.
void form_dataio::Cmd_Upgrade_Click() {
    // The home page holds the import and its member list, whether it is shown or not.
    if (auto* home = dynamic_cast<form_index*>(pageForms().form(FormId::form_index)))
        home->Input_Vnr3();
}
