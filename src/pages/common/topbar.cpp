#include "pages/common/topbar.h"

#include "core/dialogparts.h"

#include "core/dispatcher.h"
#include "core/global.h"
#include "core/guarded.h"
#include "core/imagelist.h"
#include "core/keysearch.h"
#include "core/pageregistry.h"
#include "pages/common/linklabel.h"
#include "pages/common/listform.h"
#include "platform/ui/seams.h"
#include "records/dbread.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>

using ui::twips;

// The pictures of the bars live in this library's resources, which a static library registers
// by hand (at global scope).
static void initListPageResources() {
    Q_INIT_RESOURCE(listpages);
}

namespace listpages {

namespace {

QLabel* picture(QWidget* parent, const QString& name, const QPixmap& pixmap, int l, int t) {
    auto* p = new QLabel(parent);
    p->setObjectName(name);
    placeTwips(p, l, t, 300, 300);
    p->setPixmap(pixmap);
    p->setScaledContents(true);
    p->hide();
    return p;
}

void initResources() {
    static const bool done = [] {
        initListPageResources();
        return true;
    }();
    (void)done;
}

// The keyword box. It shows the hint only while the focus is elsewhere: entering the box empties
// it, leaving it brings the hint back. Focus that goes to a drop-down list or another window and
// comes back is no leaving. It never completes inline from its list, so Enter searches what was
// typed.
class SearchBox : public QComboBox {
public:
    SearchBox(QWidget* parent, const QString& hint)
        : QComboBox(parent)
        , m_hint(hint) {
        setEditable(true);
        setCompleter(nullptr);
        // Only a click gives it the focus: a page switch that hides the focused control passes
        // the focus along the tab chain, which would land here and empty the box unasked.
        setFocusPolicy(Qt::ClickFocus);
        setEditText(hint);
    }

    // True while the box handles the loss of its focus. Losing the focus finishes the editing,
    // and a combo box then "chooses" the item that equals its text: that is no pick of the
    // user's, and a search run from there would run inside whatever took the focus (a page
    // switch hiding the box).
    bool leaving() const { return m_leaving; }

protected:
    void focusInEvent(QFocusEvent* e) override {
        if (ownFocusChange(e->reason()))
            setEditText(QString());
        QComboBox::focusInEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        const QScopedValueRollback leaving(m_leaving, true);
        if (ownFocusChange(e->reason()))
            setEditText(m_hint);
        QComboBox::focusOutEvent(e);
    }

private:
    // Opening the list also moves the focus into it, with no popup reason on the first opening.
    static bool ownFocusChange(Qt::FocusReason reason) {
        return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
               !QApplication::activePopupWidget();
    }

    const QString m_hint;
    bool m_leaving = false;
};

} // namespace

TopBarForm::TopBarForm(QWidget* parent, const ListKind& kind)
    : PageWidget<PageForm>(parent, kind.forms().top, 12600, 645)
    , m_kind(kind) {
    initResources();
    setPageLook(this);

    static const ImageList icons{"toolbar", 20, 20};
    img_kind = picture(this, kind.names.icon, icons.Pixmap(kind.iconKey), 225, 75);
    lbl_Select = new LinkLabel(QStringLiteral("lbl_Select"), QStringLiteral("查询范围："), this);
    placeTwips(lbl_Select, 600, 135, 990, 300);
    lbl_promption = new LinkLabel(QStringLiteral("lbl_promption"), QString(), this,
                                  LinkLabel::blue(), LinkLabel::red(), false);
    placeTwips(lbl_promption, 1515, 135, 3375, 300);
    Img_Reply = picture(this, QStringLiteral("Img_Reply"),
                        QPixmap(QStringLiteral(":/listpages/reply.svg")), 5340, 75);
    lbl_Reply = new LinkLabel(QStringLiteral("lbl_Reply"), QStringLiteral("批复此记录"), this);
    placeTwips(lbl_Reply, 5730, 135, 1095, 300);
    Img_Star = picture(this, QStringLiteral("Img_Star"),
                       QPixmap(QStringLiteral(":/listpages/star.svg")), 7095, 75);
    lbl_star = new LinkLabel(QStringLiteral("lbl_star"), kStar, this);
    placeTwips(lbl_star, 7485, 135, 1515, 300);

    auto* searchBox = new SearchBox(this, kSearchHint);
    cbo_search = searchBox;
    cbo_search->setObjectName(QStringLiteral("cbo_search"));
    placeTwips(cbo_search, 9495, 60, 2730, 315);
    cbo_search->setInsertPolicy(QComboBox::NoInsert);
    cbo_search->setToolTip(QStringLiteral("输入或选择关键字, 敲回车执行"));
    QPalette grey = cbo_search->palette();
    grey.setColor(QPalette::Text, QColor(192, 192, 192));
    cbo_search->setPalette(grey);
    cbo_search->lineEdit()->setPalette(grey);
    cbo_search->installEventFilter(this);
    cbo_search->lineEdit()->installEventFilter(this);
    cbo_search->hide();
    connect(cbo_search, &QComboBox::activated, this, [this, searchBox](int index) {
        if (!searchBox->leaving())
            SearchChosen(cbo_search->itemText(index));
    });

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Plain);
    Line1->setGeometry(0, twips(480), twips(12480), 1);
    Line1->hide();

    if (!kind.recordLinks) {
        // A kind whose records take no comments and no star.
        lbl_Reply->hide();
        lbl_star->hide();
    }

    connect(lbl_Select, &LinkLabel::clicked, this, [] { SelectScope(); });
    connect(lbl_promption, &LinkLabel::clicked, this, [] { SelectScope(); });
    connect(lbl_Reply, &LinkLabel::clicked, this, [this] { ReplyClicked(); });
    connect(lbl_star, &LinkLabel::clicked, this, [this] { StarClicked(); });
}

void TopBarForm::FirstShow() {
    img_kind->show();
    Img_Reply->setVisible(m_kind.recordLinks);
    Img_Star->setVisible(m_kind.recordLinks);
    cbo_search->show();
    Line1->show();
}

void TopBarForm::EveryShow() {
    InitInterface();
}

void TopBarForm::InitInterface() {
    if (g_SelectScope == 0)
        lbl_promption->setText(QStringLiteral("全部工作人员"));
    else if (g_SelectScope == 1)
        lbl_promption->setText(g_SelectName);
    else
        lbl_promption->setText(QString());
}

void TopBarForm::Change_Star(int pCur_Check) {
    if (pCur_Check == -1)
        lbl_star->setText(kUnstar);
    else if (pCur_Check == 0)
        lbl_star->setText(kStar);
}

void TopBarForm::Home_Page_Search(const QString& pStr) {
    cbo_search->setEditText(pStr);
    SearchEnter();
}

void TopBarForm::SearchEnter() {
    Guarded(m_kind.tags.searchKeyPress, [&] {
        const QString text = cbo_search->currentText();
        Key_Search(m_kind.kind, text);
        if (cbo_search->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            cbo_search->addItem(text);
        cbo_search->setEditText(text);
        cbo_search->lineEdit()->selectAll();
    });
}

void TopBarForm::SearchChosen(const QString& text) {
    Key_Search(m_kind.kind, text);
}

bool TopBarForm::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == cbo_search || watched == cbo_search->lineEdit()) &&
        event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        // These never enter the box by typing.
        if (typed == QLatin1String("[") || typed == QLatin1String("]") ||
            typed == QLatin1String("'"))
            return true;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            SearchEnter();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            cbo_search->setEditText(QString());
            return true;
        }
    }
    return PageWidget<PageForm>::eventFilter(watched, event);
}

void TopBarForm::ReplyClicked() {
    Guarded(m_kind.tags.reply, [&] {
        if (m_kind.current().id <= 0 || !CommentDialog())
            return;
        CommentRequest request;
        request.ObjType = m_kind.code();
        request.ObjName = m_kind.current().name;
        request.Rec_Email = m_kind.current().email;
        request.Rec_ID = m_kind.current().id;
        // The comments as stored now, whatever the detail form loaded earlier.
        const auto rs =
            records::readRows(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
                                  .arg(m_kind.column("my_comments"), m_kind.info().table,
                                       m_kind.info().idColumn(), m_kind.info().emailColumn()),
                              {request.Rec_ID, request.Rec_Email});
        if (!rs->eof())
            request.Old_Comments = rs->field(0).str();
        CommentDialog()(request);
    });
}

void TopBarForm::StarClicked() {
    ListForm* list = listForm();
    if (!list)
        return;
    if (lbl_star->text() == kStar)
        list->Edit_Star(-1);
    else if (lbl_star->text() == kUnstar)
        list->Edit_Star(0);
}

ListForm* TopBarForm::listForm() const {
    return dynamic_cast<ListForm*>(pageForms().form(m_kind.forms().list));
}

} // namespace listpages
