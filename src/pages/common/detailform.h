#pragma once

#include "core/kind.h"
#include "core/pageform.h"
#include "core/pagehooks.h"
#include "pages/common/lowerarea.h"
#include "pages/common/pagedlist.h"

class PageHistory;

#include <QRect>
#include <QString>
#include <array>
#include <functional>

class LinkLabel;
class TagPicker;
class QComboBox;
class QLabel;
class QLineEdit;

// Where a detail form's shared controls stand and what it pages through.
struct DetailFormDef {
    Kind kind;           // the form is the kind's detail form and pages through the kind's list
    QString errorPrefix; // of every error tag: "Account Detail  "
    int widthTwips = 12555;
    int heightTwips = 4410;
    std::array<const char*, 4> pagingNames; // first, previous, next, last
    std::array<int, 4> pagingLefts;
    int pagingTop = 4080;
    QRect index;                 // lbl_index
    const char* commentIconName; // img_account, img_contact ...
    QString commentPicture;      // its picture in varnel_main::ImgList_Related
    QRect commentIcon;
    QRect commentLink;       // lbl_CheckMemo
    QString pickObject = {}; // object of the option combos' pick lists; empty: the kind's prefix
};

// The part that the detail forms of all kinds share: entering the detail page (the kind's list
// bound to the page's condition, its row of the record asked for made current and shown), the
// paging links with the position "No. x/y", the review comments (their marker, the link that
// shows them, a new comment on the current record), the pick-list combos and the captions.
class RecordDetailForm : public PageWidget<RecordViewForm>,
                         public listpages::RecordDetailPane,
                         public InterfaceForm {
public:
    // Entry of the detail page: the list takes the condition, the record `pRecordID` of the
    // current record's member (see TargetEmail), or the first row, becomes current and the list
    // shows it here and in the related form. `pDate` and `pRelatedPage` are not used.
    void View(const QString& pStrCondition, int pRecordID, const QDateTime& pDate,
              int pRelatedPage) override;

    // The kind's list form; null when it is not registered.
    PagedList* list() const;
    // "No. x/y" for the current row of the list, when a record is shown.
    void ShowPosition() override;

    // New comments were stored for the record `id` of member `email` (the top bar's comment
    // link acts on the kind's current record, which the form may not show): the form takes them
    // when it shows that record.
    void CommentsStored(qint32 id, const QString& email, const QString& comments);
    // The comment link's click: the record's comments in the message window.
    void ShowComments();

    // The record shown: member id (0 for none) and member e-mail.
    qint32 shownId() const { return m_shownId; }
    const QString& shownEmail() const { return m_shownEmail; }

    std::array<LinkLabel*, 4> pagingLinks{}; // first, previous, next, last
    QLabel* lbl_index = nullptr;
    // Says that the page's condition selects no record; shown instead of the paging.
    QLabel* lbl_norecord = nullptr;
    QLabel* commentIcon = nullptr;
    LinkLabel* lbl_CheckMemo = nullptr;

protected:
    RecordDetailForm(QWidget* parent, DetailFormDef def);

    // The loaded record's comments, read and written by the comment operations.
    virtual QString recordComments() const = 0;
    virtual void setRecordComments(const QString& comments) = 0;

    // After a record was loaded: remembers it, shows or hides the paging links and the position,
    // and the comment marker, and closes the tag list left open on the record before. With no
    // record (id 0) the form says so and takes no input.
    void showRecordState(qint32 id, const QString& email, const QString& comments);
    // The form's tag picker, whose list a record shown closes.
    void setTagPicker(TagPicker* picker) { m_tagPicker = picker; }
    // Shows the comment marker and link when the comments are not blank.
    void showCommentMarks(const QString& comments);

    // A combo filled from the pick list `object`/`name` when it gets the focus, its text cut to
    // 50 characters when it loses it.
    void attachOptionCombo(QComboBox* combo, const QString& object, const QString& name);
    // Typed `characters` never reach `box`.
    void dropTyped(QLineEdit* box, const QString& characters);
    // A label captioned by `field` of the kind's list-column settings, set by applyCaptions.
    void captionFrom(QLabel* label, const QString& field);
    void applyCaptions();

    // The kind's own controls, made hidden; FirstShow reveals them with revealFields. A field
    // label (975 x 255 twips unless given) is captioned by `field` of the list-column settings;
    // a text box takes at most `maxLength` characters (0: any); an option combo (1935 x 315)
    // offers the pick list `option` and accepts any text.
    QLabel* fieldLabel(const char* name, const char* field, int left, int top, int width = 975);
    QLineEdit* textBox(const char* name, int left, int top, int width, int height, int maxLength);
    QComboBox* optionCombo(const char* name, const char* option, int left, int top);
    // Hides `w` until the first showing reveals it.
    void addField(QWidget* w) {
        w->hide();
        m_fields << w;
    }
    void revealFields();

    // Runs `work`, reporting an error with the tag "<prefix>Err_<procedure>".
    void reportIn(const QString& procedure, const std::function<void()>& work);

    bool eventFilter(QObject* watched, QEvent* event) override;

    const DetailFormDef& def() const { return m_def; }

private:
    DetailFormDef m_def;
    qint32 m_shownId = 0;
    QString m_shownEmail;
    QList<std::pair<QLabel*, QString>> m_captioned;
    QList<QWidget*> m_fields;
    TagPicker* m_tagPicker = nullptr;
};

// The member e-mail to find `recordId` with on entering a detail page, so that another member's
// record with the same id is never taken: the e-mail that the history entry keeps for that
// record (back and forward), else the current record's when it is the one asked for (a double
// click on a list row leaves it so), else none (any member).
QString TargetEmail(qint32 recordId, const CurrentRecord& current, const PageHistory& history);

// Tells the detail form of `kind`, when it exists, that new comments were stored for the record
// `id` of member `email`; the form takes them when it shows that record.
void CommentsStoredFor(Kind kind, qint32 id, const QString& email, const QString& comments);
