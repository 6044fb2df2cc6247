// Every kind's page-set descriptor, checked in one table: a new kind is tested by adding its row.
#include "app/registration.h"
#include "core/kind.h"
#include "core/pageregistry.h"
#include "core/pagetable.h"
#include "pages/accounts/acckind.h"
#include "pages/common/leftpane.h"
#include "pages/common/linklabel.h"
#include "pages/common/listkind.h"
#include "pages/contacts/conkind.h"
#include "pages/documents/dockind.h"
#include "pages/opportunities/oppkind.h"
#include "pages/schedule/schkind.h"
#include "platform/ui/seams.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPoint>
#include <QSet>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using listpages::ListKind;

namespace {

struct KindRow {
    const char* name;
    std::function<const ListKind&()> descriptor;
    Kind kind;
    FormId topForm, leftForm, listForm, detailForm, relatedForm;
    int allPage;
    int detailPage;
    QList<int> statPages;  // in the descriptor's order
    const char* tagPrefix; // every error tag of the kind's list pages starts with it
    const char* caption;   // the list form's control carrying the kind's name
    QColor paneColor;      // the left pane's, which tells the user which kind they are on
    // Where the left pane's first link sits (left, top) in twips; none for a pane of its own.
    std::optional<QPoint> firstLink;
    // Tags that the kind spells without its prefix.
    QStringList otherTags = {};
    // Whether the kind's detail and related forms are built yet.
    bool lowerForms = true;
};

const QList<KindRow>& rows() {
    static const QList<KindRow> all = {
        {"accounts",
         AccountListKind,
         Kind::Account,
         FormId::form_acc_top,
         FormId::form_acc_left,
         FormId::form_acc_all,
         FormId::form_acc_detail,
         FormId::form_acc_related,
         12,
         11,
         {13, 14, 15, 16, 17, 18, 20, 54, 55, 56, 57, 58, 59},
         "Account ",
         "lbl_account",
         QColor(0xCE, 0xE7, 0xFF),
         QPoint(105, 765)},
        {"opportunities",
         OpportunityListKind,
         Kind::Opportunity,
         FormId::form_opp_top,
         FormId::form_opp_left,
         FormId::form_opp_all,
         FormId::form_opp_detail,
         FormId::form_opp_related,
         3,
         2,
         {4, 5, 6, 7, 8, 9, 10, 45, 46, 47, 48, 49, 50, 51, 52, 53},
         "Opportunity  Err_",
         "lbl_opportunity",
         QColor(255, 255, 192),
         QPoint(105, 825),
         {QStringLiteral("Account Functions Selection")}},
        {"documents",
         DocumentListKind,
         Kind::Document,
         FormId::form_doc_top,
         FormId::form_doc_left,
         FormId::form_doc_all,
         FormId::form_doc_detail,
         FormId::form_doc_related,
         40,
         39,
         {41},
         "Document ",
         "lbl_document",
         QColor(215, 230, 196),
         QPoint(120, 900)},
        {"contacts",
         ContactListKind,
         Kind::Contact,
         FormId::form_con_top,
         FormId::form_con_left,
         FormId::form_con_all,
         FormId::form_con_detail,
         FormId::form_con_related,
         22,
         21,
         {23, 24, 25, 26, 27, 28, 30, 60, 61, 62, 63, 64, 65},
         "Contact ",
         "lbl_contact",
         QColor(109, 186, 154),
         QPoint(120, 795),
         {QStringLiteral("Account Functions Selection"),
          QStringLiteral("Err_cbo_search_KeyPress")}},
        // The schedule's statistics are its week and month views, which are no list pages.
        {"schedule",
         ScheduleListKind,
         Kind::Task,
         FormId::form_sch_top,
         FormId::form_sch_left,
         FormId::form_sch_day,
         FormId::form_sch_detail,
         FormId::form_sch_related,
         32,
         31,
         {},
         "Schedule  Err_",
         "lbl_schedule",
         QColor(0xC0, 0xC0, 0xFF),
         std::nullopt},
    };
    return all;
}

QStringList tagsOf(const listpages::ListTags& t) {
    return {t.showForm,
            t.initInterface,
            t.view,
            t.setQuery,
            t.showDetailOrRelated,
            t.showDetailAndRelated,
            t.moveComplete,
            t.dblClick,
            t.headClick,
            t.keyDown,
            t.mouseDown,
            t.detailClick,
            t.relatedClick,
            t.listRefresh,
            t.listFind,
            t.getIndex,
            t.rowColChange,
            t.chkSelectClick,
            t.selectClick,
            t.closeAdodc,
            t.editStar,
            t.setList,
            t.itemClick,
            t.memberClick,
            t.operations,
            t.searchKeyPress,
            t.reply};
}

class KindDescriptorTest : public ::testing::Test {
protected:
    KindDescriptorTest() {
        pageForms().clear();
        RegisterPageForms();
    }
    ~KindDescriptorTest() override { pageForms().clear(); }
};

TEST_F(KindDescriptorTest, EveryRegisteredListPageSetHasARow) {
    QSet<FormId> described;
    for (const KindRow& row : rows())
        described.insert(row.listForm);
    for (FormId list : {FormId::form_opp_all, FormId::form_acc_all, FormId::form_con_all,
                        FormId::form_doc_all, FormId::form_sch_day}) {
        if (pageForms().isRegistered(list)) {
            EXPECT_TRUE(described.contains(list))
                << FormName(list).toStdString() << " is registered but has no row here";
        }
    }
}

TEST_F(KindDescriptorTest, DescriptorsMatchTheirKindAndRegistration) {
    for (const KindRow& row : rows()) {
        SCOPED_TRACE(row.name);
        const ListKind& k = row.descriptor();
        const KindInfo& info = kindInfo(row.kind);
        EXPECT_EQ(k.kind, row.kind);
        EXPECT_EQ(info.kind, row.kind);

        // Forms: the kind list's and the registry agree.
        const KindForms& forms = k.forms();
        EXPECT_EQ(forms.kind, row.kind);
        EXPECT_EQ(forms.top, row.topForm);
        EXPECT_EQ(forms.left, row.leftForm);
        EXPECT_EQ(forms.list, row.listForm);
        EXPECT_EQ(forms.detail, row.detailForm);
        EXPECT_EQ(forms.related, row.relatedForm);
        EXPECT_EQ(info.relatedFormName(), FormName(row.relatedForm));
        EXPECT_EQ(kindOfRelatedForm(info.relatedFormName()), row.kind);
        for (FormId f : {row.topForm, row.leftForm, row.listForm})
            EXPECT_TRUE(pageForms().isRegistered(f)) << FormName(f).toStdString();
        for (FormId f : {row.detailForm, row.relatedForm})
            EXPECT_EQ(pageForms().isRegistered(f), row.lowerForms) << FormName(f).toStdString();

        // Pages: the keyword search shows the list of every record.
        EXPECT_EQ(k.allPage, row.allPage);
        EXPECT_EQ(info.searchPage, row.allPage);
        EXPECT_EQ(k.detailPage, row.detailPage);
        EXPECT_TRUE(k.isListPage(k.allPage));
        EXPECT_FALSE(k.isListPage(k.detailPage));

        // Statistics: each page once, with a caption and a count.
        QList<int> pages;
        for (const listpages::StatPage& p : k.statPages) {
            pages << p.page;
            EXPECT_EQ(k.statPage(p.page), &p);
            EXPECT_TRUE(p.caption && !p.caption().isEmpty()) << p.page;
            EXPECT_TRUE(bool(p.count)) << p.page;
        }
        EXPECT_EQ(pages, row.statPages);
        EXPECT_EQ(QSet<int>(pages.begin(), pages.end()).size(), pages.size());

        // The page table shows each of the kind's pages with the kind's forms.
        const auto shownBy = [](int n) -> std::optional<FormId> {
            const PageDef* page = FindPage(n);
            return page ? std::optional(page->mainForm) : std::nullopt;
        };
        EXPECT_EQ(shownBy(k.allPage), forms.list);
        EXPECT_EQ(shownBy(k.detailPage), forms.detail);
        for (const listpages::StatPage& p : k.statPages)
            EXPECT_EQ(shownBy(p.page), forms.list) << p.page;
        // Each of those pages keeps the kind's bars and lower forms, and no other kind's form.
        QList<int> kindPages{k.allPage, k.detailPage};
        for (const listpages::StatPage& p : k.statPages)
            kindPages << p.page;
        const QList<FormId> own{forms.top, forms.left, forms.list, forms.detail, forms.related};
        for (int n : kindPages) {
            const PageDef* page = FindPage(n);
            ASSERT_NE(page, nullptr) << n;
            for (FormId f : {forms.top, forms.left, forms.related})
                EXPECT_TRUE(page->forms.contains(f)) << n << " " << FormName(f).toStdString();
            for (FormId f : page->forms)
                EXPECT_TRUE(own.contains(f)) << n << " " << FormName(f).toStdString();
        }

        // The left pane's links lead to the home page or to a list page of the kind.
        for (const listpages::PaneLink& link : k.paneLinks)
            EXPECT_TRUE(link.home || k.isListPage(link.page)) << link.index;

        // Tags and names.
        for (const QString& tag : tagsOf(k.tags))
            EXPECT_TRUE(tag.startsWith(QLatin1String(row.tagPrefix)) || row.otherTags.contains(tag))
                << tag.toStdString();
        const QStringList tags = tagsOf(k.tags);
        EXPECT_EQ(QSet<QString>(tags.begin(), tags.end()).size(), tags.size());
        EXPECT_EQ(k.names.caption, QLatin1String(row.caption));
        EXPECT_EQ(k.paneColor, row.paneColor);
        for (const QString& name : {k.names.currentName, k.names.detailLink, k.names.relatedLink,
                                    k.names.icon, k.names.selectLabel})
            EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(k.iconKey.isEmpty());
        EXPECT_TRUE(k.displayName != nullptr);

        // State and settings come from the one list of kinds.
        EXPECT_EQ(&k.current(), &currentRecord(row.kind));
        EXPECT_EQ(k.fields(), info.fields);
        EXPECT_NE(k.fields(), nullptr);
    }
}

// What the user sees of each left pane, drawn: its background, its links (and the one under the
// mouse in the desktop colour) and, on the list kinds' panes, its member list.
TEST_F(KindDescriptorTest, EachLeftPaneIsDrawnInItsKindsColour) {
    const auto pixel = [](QWidget* w, QPoint at) { return QColor(w->grab().toImage().pixel(at)); };
    for (const KindRow& row : rows()) {
        SCOPED_TRACE(row.name);
        auto* pane = dynamic_cast<QWidget*>(pageForms().form(row.leftForm));
        ASSERT_NE(pane, nullptr);
        pane->resize(pane->width(), 700);
        EXPECT_EQ(pixel(pane, {pane->width() - 2, 2}), row.paneColor);
        const QList<LinkLabel*> links = pane->findChildren<LinkLabel*>();
        ASSERT_FALSE(links.isEmpty());
        for (LinkLabel* link : links) {
            const QPoint free(link->width() - 2, link->height() / 2); // right of the caption
            EXPECT_EQ(pixel(link, free), row.paneColor) << link->objectName().toStdString();
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QCoreApplication::sendEvent(link, &enter);
            EXPECT_EQ(pixel(link, free), LinkLabel::desktopColor());
            link->setNormal();
        }
        if (row.kind != Kind::Task) { // the schedule's member list is a plain list
            auto* members = pane->findChild<QTreeWidget*>(QStringLiteral("lv_name"));
            ASSERT_NE(members, nullptr);
            members->show();
            EXPECT_EQ(pixel(members, {members->width() / 2, members->height() / 2}), row.paneColor);
        }
    }
}

// The left pane's links stand one under another between the pane's title and the member list's
// headings, none over another, the first where its kind puts it.
TEST_F(KindDescriptorTest, LeftPaneLinksStandOneUnderAnother) {
    for (const KindRow& row : rows()) {
        if (!row.firstLink)
            continue;
        SCOPED_TRACE(row.name);
        auto* pane = dynamic_cast<listpages::LeftPaneForm*>(pageForms().form(row.leftForm));
        ASSERT_NE(pane, nullptr);
        ASSERT_EQ(pane->lbl_com.size(), row.descriptor().paneLinks.size());
        ASSERT_FALSE(pane->lbl_com.isEmpty());
        EXPECT_EQ(pane->lbl_com.first()->x(), ui::twips(row.firstLink->x()));
        EXPECT_EQ(pane->lbl_com.first()->y(), ui::twips(row.firstLink->y()));
        const QWidget* above = pane->lbl_title;
        for (const LinkLabel* link : pane->lbl_com) {
            EXPECT_GT(link->y(), above->geometry().bottom()) << link->objectName().toStdString();
            above = link;
        }
        for (const QLabel* heading : {pane->lbl_fname1, pane->lbl_fname2}) {
            EXPECT_GT(heading->y(), above->geometry().bottom());
            EXPECT_LT(heading->geometry().bottom(), pane->lv_name->y());
        }
    }
}

TEST(KindList, CodesLinksAndCurrentRecords) {
    for (Kind kind : kAllKinds) {
        SCOPED_TRACE(int(kind));
        const KindInfo& info = kindInfo(kind);
        EXPECT_EQ(info.kind, kind);
        EXPECT_EQ(kindOfCode(int(kind)), kind);
        EXPECT_EQ(knownKind(kind), &info);
        EXPECT_EQ(info.current, &currentRecord(kind));
        EXPECT_EQ(kindLink(kind, Kind::Task).table, kindLink(Kind::Task, kind).table);
    }
    EXPECT_EQ(kindOfCode(0), std::nullopt);
    EXPECT_EQ(kindOfCode(6), std::nullopt);
    EXPECT_EQ(knownKind(Kind(9)), nullptr);

    currentRecord(Kind::Contact) = {7, QStringLiteral("a@b"), QStringLiteral("n"), 1};
    resetCurrentRecords();
    EXPECT_EQ(currentRecord(Kind::Contact).id, 0);
    EXPECT_TRUE(currentRecord(Kind::Contact).email.isEmpty());
    EXPECT_EQ(currentRecord(Kind::Contact).rowFollow, 0);
}

} // namespace
