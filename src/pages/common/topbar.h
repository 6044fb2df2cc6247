#pragma once

#include "core/pageform.h"
#include "core/pagehooks.h"
#include "pages/common/listkind.h"

#include <QStringList>
#include <functional>

class LinkLabel;
class QComboBox;
class QFrame;
class QLabel;

namespace listpages {

class ListForm;

// The top bar of a kind's pages: the query-scope prompt (a click opens the scope dialog), the
// comment link and the follow-star link for the current record, and the keyword search box.
class TopBarForm : public PageWidget<PageForm>, public HomePageSearchTarget, public InterfaceForm {
public:
    TopBarForm(QWidget* parent, const ListKind& kind);

    const ListKind& kind() const { return m_kind; }

    // The scope prompt: "全部工作人员", the chosen member, or nothing for another scope.
    void InitInterface() override;
    // The home page's search: the text as if typed, then Enter.
    void Home_Page_Search(const QString& pStr) override;
    // The star link's caption for the follow star -1 (set) or 0 (not set); other values change
    // nothing.
    void Change_Star(int pCur_Check);

    // User actions, also callable from tests.
    void SearchEnter();
    void SearchChosen(const QString& text);
    void ReplyClicked();
    void StarClicked();

    static inline const QString kSearchHint = QStringLiteral("请输入您要查找的关键词");
    static inline const QString kStar = QStringLiteral("关注此记录");
    static inline const QString kUnstar = QStringLiteral("不关注此记录");

    // Controls.
    QLabel* img_kind = nullptr;
    LinkLabel* lbl_Select = nullptr;
    LinkLabel* lbl_promption = nullptr;
    QLabel* Img_Reply = nullptr;
    LinkLabel* lbl_Reply = nullptr;
    QLabel* Img_Star = nullptr;
    LinkLabel* lbl_star = nullptr;
    QComboBox* cbo_search = nullptr;
    QFrame* Line1 = nullptr;

protected:
    void FirstShow() override;
    void EveryShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ListForm* listForm() const;

    const ListKind& m_kind;
};

} // namespace listpages
