#include "tools/mail/form_email.h"

#include "core/dialogparts.h"
#include "core/errorreport.h"
#include "core/global.h"
#include "core/guarded.h"
#include "core/softwaresetting.h"
#include "pages/common/linklabel.h"
#include "platform/ui/addresses.h"
#include "platform/ui/seams.h"
#include "tools/mail/mailrun.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>

namespace {

// The band on the left of the page.
const QColor kBand(0xD7, 0xE6, 0xC4);

const QString kSendTag = QStringLiteral("Send Email");

// Columns of the recipient list.
enum Column { Nickname, Lastname, Email, Account, Title, Flag, TeamId, ColumnCount };

QLabel* bandLabel(QWidget* parent, const QString& name, const QString& text, int l, int t, int w,
                  int h) {
    QLabel* label = addLabel(parent, name, text, l, t, w, h);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(9);
    label->setFont(arial);
    return label;
}

LinkLabel* link(QWidget* parent, const QString& name, const QString& text, int l, int t, int w,
                int h) {
    auto* label =
        new LinkLabel(name, text, parent, {Qt::blue, Qt::white}, {Qt::red, Qt::white}, true);
    placeTwips(label, l, t, w, h);
    return label;
}

// The signature as the text box shows it: line breaks as the box writes them.
QString boxText(const QString& text) {
    QString shown = text;
    return shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

form_email::form_email(QWidget* parent)
    : PageWidget<MailViewForm>(parent, FormId::form_email, 15165, 9480) {
    setAutoFillBackground(true);
    setFont(pageFont());

    Lbl_background = addLabel(this, QStringLiteral("Lbl_background"), QString(), 0, 0, 2565, 9615);
    Lbl_background->setAutoFillBackground(true);
    QPalette band = Lbl_background->palette();
    band.setColor(QPalette::Window, kBand);
    Lbl_background->setPalette(band);

    lbl_email = addLabel(this, QStringLiteral("lbl_email"), QStringLiteral("邮件群发"), 360, 120,
                         1965, 525);
    QFont title = pageFont();
    title.setPointSizeF(21.75);
    title.setBold(true);
    lbl_email->setFont(title);

    lbl_prompt = bandLabel(this, QStringLiteral("lbl_prompt"),
                           QStringLiteral("本软件调用桌面系统默认的邮件程序进行邮件群发。"), 165,
                           1050, 2205, 1080);
    lbl_help = new LinkLabel(QStringLiteral("lbl_help"),
                             QStringLiteral("点这里了解如何设置好我的邮件程序"), this);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(9);
    lbl_help->setFont(arial);
    lbl_help->setWordWrap(true);
    lbl_help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeTwips(lbl_help, 180, 2160, 2205, 600);
    connect(lbl_help, &LinkLabel::clicked, this, [this] { HelpClicked(); });

    Chk_Recommend = new QCheckBox(QStringLiteral("推荐Varnel给收件人"), this);
    Chk_Recommend->setObjectName(QStringLiteral("Chk_Recommend"));
    placeTwips(Chk_Recommend, 90, 8955, 2385, 330);

    Lbl_select_label = addLabel(this, QStringLiteral("Lbl_select_label"), QStringLiteral("选择："),
                                2850, 165, 735, 255);
    const QString selectTexts[] = {QStringLiteral("全部"), QStringLiteral("取消"),
                                   QStringLiteral("反选")};
    const int selectLeft[] = {3645, 4245, 4845};
    const int selectWidth[] = {495, 495, 735};
    for (int i = 0; i < 3; ++i) {
        lbl_select[i] = link(this, QStringLiteral("lbl_select_%1").arg(i), selectTexts[i],
                             selectLeft[i], 165, selectWidth[i], 255);
        connect(lbl_select[i], &LinkLabel::clicked, this, [this, i] { SelectClicked(i); });
    }

    lv_listall = new QTreeWidget(this);
    lv_listall->setObjectName(QStringLiteral("lv_listall"));
    placeTwips(lv_listall, 2865, 525, 11775, 3345);
    lv_listall->setRootIsDecorated(false);
    lv_listall->setUniformRowHeights(true);
    lv_listall->setSelectionMode(QAbstractItemView::SingleSelection);
    lv_listall->setColumnCount(ColumnCount);
    lv_listall->setHeaderLabels({QStringLiteral("昵称"), QStringLiteral("姓名"),
                                 QStringLiteral("邮件"), QStringLiteral("单位"),
                                 QStringLiteral("部门职务"), QStringLiteral("标志"),
                                 QStringLiteral("编号")});
    const int widths[] = {80, 80, 200, 200, 200};
    for (int c = 0; c < Flag; ++c)
        lv_listall->setColumnWidth(c, widths[c]);
    lv_listall->setColumnHidden(Flag, true);
    lv_listall->setColumnHidden(TeamId, true);
    lv_listall->header()->setSectionsClickable(true);
    connect(lv_listall->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { ColumnClicked(column); });

    lbl_subject = addLabel(this, QStringLiteral("lbl_subject"), QStringLiteral("邮件主题："), 2880,
                           4185, 975, 255);
    txt_subject = new QLineEdit(this);
    txt_subject->setObjectName(QStringLiteral("txt_subject"));
    placeTwips(txt_subject, 3960, 4185, 10695, 315);
    rtxt_content = new QPlainTextEdit(this);
    rtxt_content->setObjectName(QStringLiteral("rtxt_content"));
    placeTwips(rtxt_content, 2880, 4545, 11775, 3870);

    lbl_attachment = link(this, QStringLiteral("lbl_attachment"), QStringLiteral("选择附件"), 2880,
                          8595, 975, 255);
    connect(lbl_attachment, &LinkLabel::clicked, this, [this] { AddAttachment(); });
    txt_attachment = new QLineEdit(this);
    txt_attachment->setObjectName(QStringLiteral("txt_attachment"));
    placeTwips(txt_attachment, 4020, 8520, 9675, 315);
    // Set by the file dialog and cleared by "删除附件" only.
    txt_attachment->setReadOnly(true);
    txt_attachment->installEventFilter(this);
    lbl_delete_attachment = link(this, QStringLiteral("lbl_delete_attachment"),
                                 QStringLiteral("删除附件"), 13785, 8550, 975, 255);
    connect(lbl_delete_attachment, &LinkLabel::clicked, this, [this] { DeleteAttachment(); });
    lbl_sign =
        link(this, QStringLiteral("lbl_sign"), QStringLiteral("编辑签名"), 2895, 9015, 960, 285);
    connect(lbl_sign, &LinkLabel::clicked, this, [this] { EditSignature(); });

    cmd_send = new QPushButton(QStringLiteral("发送一对一的邮件"), this);
    cmd_send->setObjectName(QStringLiteral("cmd_send"));
    cmd_send->setToolTip(QStringLiteral("以收件人昵称开始，给每个人单独发送内容一样的邮件"));
    placeTwips(cmd_send, 8925, 8955, 2775, 375);
    connect(cmd_send, &QPushButton::clicked, this, [this] { SendClicked(); });
    cmd_output = new QPushButton(QStringLiteral("导出到其它软件发送"), this);
    cmd_output->setObjectName(QStringLiteral("cmd_output"));
    cmd_output->setToolTip(QStringLiteral("以昵称开始，用其它软件系统默认软件发送一对一的邮件"));
    placeTwips(cmd_output, 11865, 8955, 2775, 375);

    Fra_Sign = new QGroupBox(QStringLiteral(" 我的签名 "), this);
    Fra_Sign->setObjectName(QStringLiteral("Fra_Sign"));
    placeTwips(Fra_Sign, 4710, 3075, 6525, 3225);
    Fra_Sign->setAutoFillBackground(true);
    captionOnBorder(Fra_Sign);
    txt_sign = new QPlainTextEdit(Fra_Sign);
    txt_sign->setObjectName(QStringLiteral("txt_sign"));
    txt_sign->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    placeTwips(txt_sign, 270, 405, 6060, 2250);
    lbl_exit = link(Fra_Sign, QStringLiteral("lbl_exit"), QStringLiteral("[保存并关闭]"), 5190,
                    2805, 1185, 285);
    connect(lbl_exit, &LinkLabel::clicked, this, [this] { SaveSignature(); });
    Fra_Sign->hide();

    buildSearch();
}

void form_email::View(int, const QString& pStrCondition, int, const QDateTime&, int) {
    SetQuery(pStrCondition);
}

void form_email::EveryShow() {
    Chk_Recommend->setChecked(false);
    // Setting the prompt is a change of the box: the search runs once with it.
    txt_search->setText(kSearchPrompt);
}

void form_email::SetQuery(const QString& pStrCondition) {
    lv_listall->clear();
    Guarded(QStringLiteral("Email Err_SetQuery"), [&] {
        for (const mail::Recipient& r : mail::ReadRecipients(pStrCondition))
            appendRecipient(r);
    });
}

void form_email::appendRecipient(const mail::Recipient& r) {
    auto* item = new QTreeWidgetItem(
        QStringList{r.nickname, r.lastname, r.email, r.account, r.title, r.sendmail, r.teamId});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Checked);
    lv_listall->addTopLevelItem(item);
    keepSorted();
}

void form_email::keepSorted() {
    if (m_sorted)
        lv_listall->sortItems(m_sortColumn, m_sortOrder);
}

std::vector<mail::Recipient> form_email::Recipients() const {
    std::vector<mail::Recipient> rows;
    for (int i = 0; i < lv_listall->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lv_listall->topLevelItem(i);
        rows.push_back({item->text(Nickname), item->text(Lastname), item->text(Email),
                        item->text(Account), item->text(Title), item->text(Flag),
                        item->text(TeamId), item->checkState(0) == Qt::Checked});
    }
    return rows;
}

void form_email::SelectClicked(int index) {
    for (int i = 0; i < lv_listall->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lv_listall->topLevelItem(i);
        const bool ticked = index == 0   ? true
                            : index == 1 ? false
                                         : item->checkState(0) != Qt::Checked;
        item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    }
}

void form_email::ColumnClicked(int column) {
    // One direction for the whole list: every click reverses it, whichever column.
    m_sortColumn = column;
    m_sortOrder = m_sortOrder == Qt::DescendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
    m_sorted = true;
    lv_listall->header()->setSortIndicatorShown(true);
    lv_listall->header()->setSortIndicator(column, m_sortOrder);
    keepSorted();
}

void form_email::AddAttachment() {
    Guarded(QStringLiteral("Email Add Attachment"), [&] {
        const QString path =
            ui::dialogs().openFileName(window(), QStringLiteral("选择附件"), QString(), QString());
        if (!path.isEmpty()) // cancelled: the box keeps what it had
            txt_attachment->setText(path);
    });
}

void form_email::DeleteAttachment() {
    txt_attachment->clear();
}

void form_email::OpenAttachment() {
    const QString path = txt_attachment->text().trimmed();
    if (path.isEmpty())
        return;
    // Only an existing document opens, never a program; nothing shows otherwise.
    const ui::Address address = ui::DocumentAddress(path);
    if (address.ok())
        ui::urlOpener().open(address.url);
}

void form_email::EditSignature() {
    Fra_Sign->show();
    Fra_Sign->raise();
    txt_sign->setPlainText(boxText(g_MailSignature));
    txt_sign->setFocus();
}

void form_email::SaveSignature() {
    g_MailSignature = mail::CrLf(txt_sign->toPlainText());
    // A failed write is reported by the setting itself; the signature is used either way.
    SoftwareSetting setting;
    setting.WriteValue(QStringLiteral("mail"), QStringLiteral("signature"), QStringLiteral(" "),
                       QStringLiteral("0"), QStringLiteral(" "), g_MailSignature);
    Fra_Sign->hide();
}

void form_email::HelpClicked() {
    ui::urlOpener().open(QUrl(maker::kHelpUrl + QStringLiteral("mail.html")));
}

void form_email::Modify_Contact_Sendmail(qint64 Contact_ID) {
    Guarded(QStringLiteral("modify_contact_sendmail"), [&] { mail::MarkRecommended(Contact_ID); });
}

void form_email::SendClicked() {
    Guarded(kSendTag, [&] {
        if (lv_listall->topLevelItemCount() == 0)
            return;
        auto goOn = [](const QString& question) {
            return ui::message(question, ui::Icon::None, ui::Buttons::OkCancel) == ui::Answer::Ok;
        };
        if (txt_subject->text().trimmed().isEmpty() &&
            !goOn(QStringLiteral("邮件主题内容为空,继续发送邮件吗?"))) {
            txt_subject->setFocus();
            return;
        }
        if (rtxt_content->toPlainText().trimmed().isEmpty() &&
            !goOn(QStringLiteral("邮件主体内容为空,继续发送邮件吗?"))) {
            rtxt_content->setFocus();
            return;
        }
        mail::Draft draft;
        draft.subject = txt_subject->text();
        draft.body = rtxt_content->toPlainText();
        draft.signature = g_MailSignature;
        if (!txt_attachment->text().trimmed().isEmpty())
            draft.attachment = txt_attachment->text();
        draft.recommend = Chk_Recommend->isChecked();
        SoftwareSetting setting; // reports its own failure and reads " " then
        setting.GetValue(QStringLiteral("mail"), QStringLiteral("recommend_varnel"));
        draft.recommendText = setting.Set_Description;

        std::vector<mail::Recipient> rows = Recipients();
        mail::RunReport report;
        {
            // The run takes no input until it ends; the cursor says so.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            report = mail::SendGroupMail(rows, draft, mail::client(),
                                         [this](qint64 id) { Modify_Contact_Sendmail(id); });
        }
        for (int i = 0; i < int(rows.size()) && i < lv_listall->topLevelItemCount(); ++i)
            lv_listall->topLevelItem(i)->setText(Flag, rows[std::size_t(i)].sendmail);

        QString skipped;
        if (!report.skipped.isEmpty()) {
            skipped = QStringLiteral("\r\n\r\n以下收件人的邮件地址不能使用，没有发送：\r\n") +
                      report.skipped.join(QStringLiteral("\r\n"));
        }
        if (report.stopped()) {
            ui::message(
                QStringLiteral("邮件群发出错，发给 %1 的邮件没有交给邮件程序：\r\n%2"
                               "\r\n\r\n在此之前的 %3 封邮件已经交给了邮件程序；"
                               "其余的收件人没有发送。")
                        .arg(report.failedAt, report.failure, QString::number(report.handedOver)) +
                    skipped,
                ui::Icon::Warning);
            return;
        }
        ui::message(QStringLiteral("邮件已经全部交给桌面系统默认的邮件程序，"
                                   "请在该程序中检查并发送全部邮件。") +
                    skipped);
    });
}
