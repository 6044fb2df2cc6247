/*
 * Builds the controls that detail forms share and drives them from the kind's list form. View
 * gives the list its condition, makes one row current and lets the list show it; showRecordState
 * then records which record is on screen and switches between the paging controls and the
 * no-record note. That id and e-mail are the state the other methods test: the position, incoming
 * comments and the end of View depend on them. Controls added by a concrete form stay hidden until
 * revealFields, and one event filter handles dropped characters and pick lists.
 */
#include "pages/common/detailform.h"

#include "core/dialogparts.h"
#include "core/errorreport.h"
#include "core/fsettings.h"
#include "core/guarded.h"
#include "core/pagehistory.h"
#include "core/pageregistry.h"
#include "core/picklists.h"
#include "core/varnel_main.h"
#include "pages/common/comments.h"
#include "pages/common/linklabel.h"
#include "pages/common/tagpicker.h"
#include "pages/common/topbar.h"
#include "platform/db/comerror.h"
#include "platform/text/characters.h"
#include "platform/ui/editboxes.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

constexpr int kComboTextLimit = 50;

const char* const kPagingCaptions[] = {"第一页", "前一页", "后一页", "末一页"};

const char* const kNoRecord = "没有符合条件的记录";

} // namespace

// Suppose record 7 is asked for. A history entry for 7 of member A gives A, even if the current
// record is 7 of member B. With the history entry at 5, or without an e-mail, B is returned; if
// the current record is not 7 either, the result is empty. An id of 0 or less names no record and
// gives an empty result too.
QString TargetEmail(qint32 recordId, const CurrentRecord& current, const PageHistory& history) {
    if (recordId <= 0)
        return QString();
    if (history.c_RecordID == recordId && !history.c_RecordEmail.isEmpty())
        return history.c_RecordEmail;
    return current.id == recordId ? current.email : QString();
}

// The base class reads `def` before it is moved into m_def, as bases are initialised before
// members. From there on, the body must use m_def, not `def`.
RecordDetailForm::RecordDetailForm(QWidget* parent, DetailFormDef def)
    : PageWidget(parent, kindForms(def.kind).detail, def.widthTwips, def.heightTwips)
    , m_def(std::move(def)) {
    setFont(pageFont());

    for (int i = 0; i < 4; ++i) {
        auto* link = new LinkLabel(QLatin1String(m_def.pagingNames[i]),
                                   QString::fromUtf8(kPagingCaptions[i]), this);
        placeTwips(link, m_def.pagingLefts[i], m_def.pagingTop, 615, 255);
        link->hide();
        pagingLinks[i] = link;
    }
    // The order must match pagingNames, pagingLefts and kPagingCaptions: one index i picks the
    // name, place, caption and move of a link.
    const std::array<void (PagedList::*)(), 4> moves{
        &PagedList::MoveFirst, &PagedList::MovePrevious, &PagedList::MoveNext, &PagedList::MoveEnd};
    for (int i = 0; i < 4; ++i) {
        // `move` is captured by value because `moves` ends with the constructor. The list is
        // looked up at each click, so its form need not exist while this one is being built.
        QObject::connect(pagingLinks[i], &LinkLabel::clicked, this, [this, i, move = moves[i]] {
            reportIn(QLatin1String(m_def.pagingNames[i]) + QStringLiteral("_Click"),
                     [this, move] { (list()->*move)(); });
        });
    }

    lbl_index = new QLabel(this);
    lbl_index->setObjectName(QStringLiteral("lbl_index"));
    placeTwips(lbl_index, m_def.index.x(), m_def.index.y(), m_def.index.width(),
               m_def.index.height());
    lbl_index->hide();

    // Along the bottom, where the comment link and the position stand for a record.
    lbl_norecord = new QLabel(QString::fromUtf8(kNoRecord), this);
    lbl_norecord->setObjectName(QStringLiteral("lbl_norecord"));
    // The note spans from the comment icon to the left edge of the position label: with the icon
    // at 200 and lbl_index at 9000 it is 8800 twips wide. The index must therefore lie to the
    // right of the icon.
    placeTwips(lbl_norecord, m_def.commentIcon.x(), m_def.pagingTop,
               m_def.index.x() - m_def.commentIcon.x(), 255);
    QFont bold = lbl_norecord->font();
    bold.setBold(true);
    lbl_norecord->setFont(bold);
    // The form is disabled while it shows no record; the note itself is read as usual.
    QPalette readable = lbl_norecord->palette();
    readable.setColor(QPalette::Disabled, QPalette::WindowText,
                      readable.color(QPalette::Active, QPalette::WindowText));
    lbl_norecord->setPalette(readable);
    lbl_norecord->hide();

    commentIcon = new QLabel(this);
    commentIcon->setObjectName(QLatin1String(m_def.commentIconName));
    commentIcon->setPixmap(varnel_main::ImgList_Related.Pixmap(m_def.commentPicture));
    placeTwips(commentIcon, m_def.commentIcon.x(), m_def.commentIcon.y(), m_def.commentIcon.width(),
               m_def.commentIcon.height());
    commentIcon->hide();

    lbl_CheckMemo =
        new LinkLabel(QStringLiteral("lbl_CheckMemo"), QStringLiteral("查看我的评论和备注"), this);
    lbl_CheckMemo->setAlignment(Qt::AlignCenter);
    placeTwips(lbl_CheckMemo, m_def.commentLink.x(), m_def.commentLink.y(),
               m_def.commentLink.width(), m_def.commentLink.height());
    lbl_CheckMemo->hide();
    QObject::connect(lbl_CheckMemo, &LinkLabel::clicked, this, [this] { ShowComments(); });
}

// Throws error 91 when the registered form is absent or is no PagedList, so callers use the result
// without a null check and must run inside reportIn or another handler.
PagedList* RecordDetailForm::list() const {
    auto* paged = dynamic_cast<PagedList*>(pageForms().form(kindForms(m_def.kind).list));
    if (!paged)
        throw ComError(91, QStringLiteral("对象变量或 With 块变量未设置"),
                       FormName(kindForms(m_def.kind).list));
    return paged;
}

void RecordDetailForm::reportIn(const QString& procedure, const std::function<void()>& work) {
    Guarded(m_def.errorPrefix + QStringLiteral("Err_") + procedure, work);
}

// Two separately guarded steps: an error in the first ends only that step, and the check of
// m_shownId after it still runs. If a record was on screen already, its id is not 0 and the second
// step is skipped.
void RecordDetailForm::View(const QString& pStrCondition, int pRecordID, const QDateTime&, int) {
    reportIn(QStringLiteral("View"), [&] {
        currentRecord(m_def.kind).rowFollow = 0;
        PagedList* paged = list();
        // The list must take the condition first, since the count and the row moves below refer to
        // its new rows.
        paged->ListRefresh(pStrCondition);
        if (paged->GetListCount() > 0) {
            if (pRecordID <= 0)
                paged->MoveFirst();
            else
                paged->ListFind(pRecordID,
                                TargetEmail(pRecordID, currentRecord(m_def.kind), g_History));
        }
        // Called for an empty list as well, where no row was made current.
        paged->ShowDetailAndRelated();
        currentRecord(m_def.kind).rowFollow = 1;
    });
    // A list whose query failed shows nothing here: a form that showed no record says so and
    // takes no input, rather than offering its boxes as they were (what was typed in them, or
    // the blank boxes of a form never filled).
    if (m_shownId == 0)
        reportIn(QStringLiteral("View"), [&] { ShowRecord(0, {}); });
}

// The id and e-mail are stored before anything else because ShowPosition, called further down,
// returns at once while m_shownId is 0.
void RecordDetailForm::showRecordState(qint32 id, const QString& email, const QString& comments) {
    m_shownId = id;
    m_shownEmail = email;
    if (m_tagPicker)
        m_tagPicker->hideList();
    const bool paging = id != 0;
    for (LinkLabel* link : pagingLinks)
        link->setVisible(paging);
    lbl_index->setVisible(paging);
    // The empty boxes of no record are no record to read or type into. A control that the kind
    // disabled itself stays so when the form is enabled again.
    setEnabled(paging);
    lbl_norecord->setVisible(!paging);
    if (paging)
        ShowPosition();
    showCommentMarks(comments);
    showTextStarts(this);
}

void RecordDetailForm::ShowPosition() {
    if (m_shownId == 0)
        return;
    // With GetIndex at 3 and GetListCount at 12 the label reads "No. 3/12"; both numbers are asked
    // from the list each time.
    PagedList* paged = list();
    lbl_index->setText(
        QStringLiteral("No. %1/%2").arg(paged->GetIndex()).arg(paged->GetListCount()));
}

void RecordDetailForm::showCommentMarks(const QString& comments) {
    // Comments made only of spaces or line breaks count as none, so the link never opens a blank
    // text.
    const bool any = !comments.trimmed().isEmpty();
    commentIcon->setVisible(any);
    lbl_CheckMemo->setVisible(any);
}

// A missing form, or one of another type, makes the cast null and the call does nothing.
void CommentsStoredFor(Kind kind, qint32 id, const QString& email, const QString& comments) {
    const FormId form = kindForms(kind).detail;
    if (auto* detail = dynamic_cast<RecordDetailForm*>(pageForms().existing(form)))
        detail->CommentsStored(id, email, comments);
}

// Both parts must match, because two members can have records with the same id. The e-mail is
// compared without regard to case.
void RecordDetailForm::CommentsStored(qint32 id, const QString& email, const QString& comments) {
    if (id != m_shownId || email.compare(m_shownEmail, Qt::CaseInsensitive) != 0)
        return; // the form shows another record, whose comments stay as they are
    // The text is handed to the loaded record too, not just to the marker: ShowComments reads it
    // from there when the link is clicked.
    setRecordComments(comments);
    showCommentMarks(comments);
}

void RecordDetailForm::ShowComments() {
    ShowHelpInfo(recordComments(), QString(), QString());
}

// The pick list's object and name travel as properties of the combo, where eventFilter finds them.
// Make the combo editable before this call: otherwise it has no line edit yet, and a later one
// would not be watched.
void RecordDetailForm::attachOptionCombo(QComboBox* combo, const QString& object,
                                         const QString& name) {
    combo->setProperty("pickObject", object);
    combo->setProperty("pickName", name);
    combo->installEventFilter(this);
    if (combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
}

// With `characters` set to ",;" a typed comma or semicolon is swallowed by eventFilter, while "a"
// goes through.
void RecordDetailForm::dropTyped(QLineEdit* box, const QString& characters) {
    box->setProperty("dropTyped", characters);
    box->installEventFilter(this);
}

QLabel* RecordDetailForm::fieldLabel(const char* name, const char* field, int left, int top,
                                     int width) {
    auto* label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    placeTwips(label, left, top, width, 255);
    captionFrom(label, QLatin1String(field));
    addField(label);
    return label;
}

QLineEdit* RecordDetailForm::textBox(const char* name, int left, int top, int width, int height,
                                     int maxLength) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        ui::limitCharacters(box, maxLength);
    placeTwips(box, left, top, width, height);
    addField(box);
    return box;
}

QComboBox* RecordDetailForm::optionCombo(const char* name, const char* option, int left, int top) {
    auto* combo = new QComboBox(this);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    // Text typed by the user is accepted as the value but Enter does not add it to the drop-down
    // list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    placeTwips(combo, left, top, 1935, 315);
    attachOptionCombo(combo,
                      m_def.pickObject.isEmpty() ? kindInfo(m_def.kind).prefix : m_def.pickObject,
                      QLatin1String(option));
    addField(combo);
    return combo;
}

void RecordDetailForm::revealFields() {
    for (QWidget* w : m_fields)
        w->show();
}

// The pairs are kept, so applyCaptions can run again after a column was renamed.
void RecordDetailForm::captionFrom(QLabel* label, const QString& field) {
    m_captioned.append({label, field});
}

// A kind without list-column settings gets "无" on each of its captioned labels.
void RecordDetailForm::applyCaptions() {
    const FSettings* fields = kindInfo(m_def.kind).fields;
    // A caption renamed longer than its room is cut, whole in its tooltip.
    for (const auto& [label, field] : m_captioned)
        setFittedCaption(label, fields ? fields->FindCaption(field) : QStringLiteral("无"));
}

// Returning true swallows an event, which happens only for dropped characters. Focus events are
// acted on and still passed on, so that Qt's own focus handling goes ahead.
bool RecordDetailForm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        const QVariant drop = watched->property("dropTyped");
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // The test for empty text is needed: arrow and other keys without text give an empty
        // string, which every string contains, so they would be swallowed in a box that drops
        // characters.
        if (drop.isValid() && !text.isEmpty() && drop.toString().contains(text))
            return true;
        return false;
    }
    if (type != QEvent::FocusIn && type != QEvent::FocusOut)
        return false;
    // An event may come from the line edit inside an editable combo, while the properties sit on
    // the combo. A plain text box has no combo as parent, stays the target and fails the cast
    // below.
    QObject* target = watched;
    if (auto* edit = qobject_cast<QLineEdit*>(watched);
        edit && qobject_cast<QComboBox*>(edit->parent()))
        target = edit->parent();
    auto* combo = qobject_cast<QComboBox*>(target);
    if (!combo || !combo->property("pickObject").isValid())
        return false;
    // The list is filled at each focus, not once when the form is built. On leaving, the length is
    // measured with characterCount: a text of 60 characters keeps its first 50, one of exactly 50
    // is left alone.
    if (type == QEvent::FocusIn)
        InitSelectComboBox(combo, combo->property("pickObject").toString(),
                           combo->property("pickName").toString());
    else if (text::characterCount(combo->currentText()) > kComboTextLimit)
        combo->setEditText(text::firstCharacters(combo->currentText(), kComboTextLimit));
    return false;
}
