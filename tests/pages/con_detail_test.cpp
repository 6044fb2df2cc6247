/*
 * Drives the contact detail page and its related form by setting the current contact, calling
 * G_VIEW and emitting the widgets' click signals, then reads back widgets, globals, history and
 * the recorded opener and dialog calls. Contact and account ids repeat between members, so a
 * record is identified by id and e-mail together, and several tests show id 1 under both members
 * to prove it. The page and the related form follow the same current contact, which is why one
 * showDetail call prepares both.
 */
#include "con_fixture.h"
#include "core/pagehistory.h"
#include "pages/accounts/form_acc_detail.h"
#include "pages/common/boxes/contactbox.h"
#include "pages/common/linklabel.h"
#include "pages/contacts/form_con_detail.h"
#include "pages/contacts/form_con_related.h"
#include "platform/db/dialect.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/addresses.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// The contact detail page and the contact related form, on the contact fixture with a second
// account of bob's that shares anna's contact's account id, and links between contacts.
class ConDetailTest : public ContactPagesTest {
protected:
    // Only anna's rows are extended; bob's account 1 and contact 1 keep the sparse values. The
    // plus sign and the non-ASCII address are there for the mail link test, and the second and
    // third numbers for the frames.
    ConDetailTest() {
        exec(QStringLiteral("UPDATE accounts SET acc_postcode = '100001', acc_address = "
                            "'北京市东城区', acc_website = 'www.hualian.example' WHERE acc_id = 1 "
                            "AND acc_e_email = ?"),
             {kAnna});
        exec(QStringLiteral("UPDATE contacts SET con_email = 'zhang+work@example.cn', "
                            "con_email2 = '张三@例子.中国', con_telephone2 = '010-2', "
                            "con_telephone3 = '010-3', con_mobile2 = '139-2', con_fax3 = 'f3', "
                            "con_im2 = '12345' WHERE con_id = 1 AND con_e_email = ?"),
             {kAnna});
    }

    // The form must be registered under this id with exactly this type or a derived one, because
    // the cast result is dereferenced without a test.
    form_con_detail& detail() {
        return *dynamic_cast<form_con_detail*>(pageForms().form(FormId::form_con_detail));
    }
    form_con_related& related() {
        return *dynamic_cast<form_con_related*>(pageForms().form(FormId::form_con_related));
    }
    // The contact detail page for contact `id` of member `email`, as a list's double click
    // leaves it: that contact current, then page 21 for the contacts of that member.
    void showDetail(int id, const QString& email) {
        // Both globals are set before the view call, since the condition passed below matches all
        // of the member's contacts and does not single one out.
        g_CurConID = id;
        g_CurConEmail = email;
        G_VIEW(view_mode::Record, 21, QStringLiteral(" WHERE con_e_email = ") + sql::quote(email),
               id, TodayDate(), -1, 0, QString());
    }
    // The errors reported by the two forms (the record classes report Null columns of the
    // fixture's sparse rows on their own).
    QStringList pageErrors() const {
        // The pattern has to match the tags exactly as the forms report them, spelling included.
        // If it stopped matching, the list would be empty and the checks for no errors would pass
        // without testing anything.
        return reportTags().filter(
            QRegularExpression(QStringLiteral("^Contact (Detail|Relatedl) ")));
    }
    QStringList tabTexts() {
        QStringList texts;
        for (int i = 0; i < related().SSTab1->count(); ++i)
            texts << related().SSTab1->tabText(i);
        return texts;
    }
    // Reads through the model rather than the view, so rows come in model order whether or not
    // they are scrolled into sight.
    QStringList gridColumn(int tab, int column) {
        QStringList texts;
        const auto* model = related().tabGrid(tab)->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, column).data().toString();
        return texts;
    }
};

TEST_F(ConDetailTest, ShowsTheClickedMembersContactWithItsOwnAccount) {
    // Bob's contact 1 comes first and anna's contact 1 second: a lookup by id alone would show the
    // same person twice.
    showDetail(1, kBob);
    form_con_detail& d = detail();
    EXPECT_EQ(d.txt_name->text(), QStringLiteral("O'Hara"));
    EXPECT_EQ(d.txt_account->text(), QStringLiteral("O'Neil Ltd")); // bob's account 1
    EXPECT_EQ(g_CurConAccID, 1);

    showDetail(1, kAnna);
    EXPECT_EQ(d.txt_name->text(), QStringLiteral("张三"));
    // Contact 1 is linked to anna's accounts 2 and 1, and the lowest id wins, so the postcode,
    // address and website set in the constructor belong to the account shown here.
    EXPECT_EQ(d.txt_account->text(), QStringLiteral("北京华联"));
    EXPECT_EQ(d.txt_zip1->text(), QStringLiteral("100001"));
    EXPECT_EQ(d.txt_address1->text(), QStringLiteral("北京市东城区"));
    EXPECT_EQ(d.txt_account_web->text(), QStringLiteral("www.hualian.example"));
    EXPECT_EQ(d.cbo_importance->currentText(), QStringLiteral("重要"));
    EXPECT_EQ(d.txt_tag->text(), QStringLiteral("决策者,朋友"));
    EXPECT_EQ(d.DT_Birthday->date(), QDate(1975, 4, 11));
    EXPECT_EQ(d.DT_Birthday->text(), QStringLiteral("1975-4-11")); // the short date
    // The view's condition selects anna's three contacts and id 1 is the first of them, hence 1 of
    // 3.
    EXPECT_EQ(d.lbl_index->text(), QStringLiteral("No. 1/3"));
    EXPECT_TRUE(d.lbl_index->isVisibleTo(&d));
    EXPECT_EQ(g_CurConID, 1);
    EXPECT_EQ(g_CurConName, QStringLiteral("张三"));
    EXPECT_TRUE(pageErrors().isEmpty()) << pageErrors().join(u'|').toStdString();

    // A contact without an account: empty account boxes and no account to open.
    showDetail(3, kAnna);
    EXPECT_EQ(d.txt_account->text(), QString());
    EXPECT_EQ(g_CurConAccID, 0);
    // With account id 0 the click must do nothing, so the page number stays at 21.
    Q_EMIT d.Img_account_down->clicked();
    EXPECT_EQ(g_PageNo, 21);
}

// Dates that are not stored show as nothing; the birthday 1900-1-1, stored for a contact
// without one, shows as that date.
TEST_F(ConDetailTest, DatesNotStoredShowAsNothing) {
    exec(QStringLiteral("UPDATE contacts SET con_birthday = NULL, con_create_date = NULL, "
                        "con_recent_contact_date = NULL WHERE con_id = 1 AND con_e_email = ?"),
         {kAnna});
    showDetail(1, kAnna);
    form_con_detail& d = detail();
    // The text is checked, not the date, because a QDateEdit holds a valid date even when it
    // displays nothing.
    EXPECT_TRUE(d.DT_Birthday->text().trimmed().isEmpty());
    EXPECT_EQ(d.txt_date_create->text(), QString());
    EXPECT_EQ(d.txt_date_recent->text(), QString());
    EXPECT_TRUE(pageErrors().isEmpty()) << pageErrors().join(u'|').toStdString();
    showDetail(3, kAnna);
    EXPECT_EQ(d.DT_Birthday->text(), QStringLiteral("1900-1-1"));
    EXPECT_EQ(d.txt_date_create->text(), QStringLiteral("2007-3-1"));
}

// Every field label, on the form and in the frames, takes the caption of a column of the
// contact list-column settings; a column missing there would show "无：".
TEST_F(ConDetailTest, EveryFieldLabelHasItsColumnsCaption) {
    showDetail(1, kAnna);
    form_con_detail& d = detail();
    // Counting the captions keeps the loop from passing when no label matches. The total has to be
    // adjusted whenever a captioned label is added to or removed from the page.
    int captioned = 0;
    // findChildren searches recursively, so labels inside the closed frames are checked as well.
    for (const QLabel* label : d.findChildren<QLabel*>()) {
        if (!label->text().endsWith(QStringLiteral("：")))
            continue;
        ++captioned;
        EXPECT_NE(label->text(), QStringLiteral("无：")) << label->objectName().toStdString();
    }
    EXPECT_EQ(captioned, 33);
    // Texts longer than their boxes show their beginning.
    for (const QLineEdit* box : {d.txt_email1, d.txt_address1, d.txt_email2})
        EXPECT_EQ(box->cursorPosition(), 0) << box->objectName().toStdString();
    EXPECT_EQ(d.lbl_tel3->parentWidget(), d.popup(d.Tel));
    EXPECT_EQ(d.txt_im3->parentWidget(), d.popup(d.Im));
}

TEST_F(ConDetailTest, AccountLinkOpensTheOwnMembersAccountAndBackReturns) {
    showDetail(1, kBob);
    Q_EMIT detail().Img_account_down->clicked();
    EXPECT_EQ(g_PageNo, 11);
    // The whole condition is compared, including its two leading blanks. It carries the e-mail
    // beside the id, because account 1 exists for both members.
    EXPECT_EQ(g_History.c_StrCondition,
              QStringLiteral("  WHERE acc_id = 1 AND acc_e_email = 'o''brien@team.example'"));
    auto* acc = dynamic_cast<form_acc_detail*>(pageForms().form(FormId::form_acc_detail));
    EXPECT_EQ(acc->txt_subject->text(), QStringLiteral("O'Neil Ltd"));
    EXPECT_EQ(acc->shownEmail(), kBob);

    // Going back takes two steps: the history is moved to the previous entry first, and only then
    // is that entry shown.
    g_History.MovePrevious();
    ShowHistoryEntry(view_mode::Show);
    EXPECT_EQ(g_PageNo, 21);
    EXPECT_EQ(detail().txt_name->text(), QStringLiteral("O'Hara"));
    EXPECT_TRUE(pageErrors().isEmpty()) << pageErrors().join(u'|').toStdString();
}

TEST_F(ConDetailTest, FramesShowTheirNumbersAndOpenOneAtATime) {
    showDetail(1, kAnna);
    form_con_detail& d = detail();
    EXPECT_EQ(d.txt_tel2->text(), QStringLiteral("010-2"));
    EXPECT_EQ(d.txt_tel3->text(), QStringLiteral("010-3"));
    EXPECT_EQ(d.txt_mobile2->text(), QStringLiteral("139-2"));
    EXPECT_EQ(d.txt_fax3->text(), QStringLiteral("f3"));
    EXPECT_EQ(d.txt_im2->text(), QStringLiteral("12345"));
    EXPECT_EQ(d.txt_email2->text(), QStringLiteral("张三@例子.中国"));
    for (QGroupBox* f : {d.popup(d.Email), d.popup(d.Tel), d.popup(d.Fax)})
        EXPECT_FALSE(f->isVisibleTo(&d));

    // An arrow toggles its own frame and closes the one that was open: Tel closes Email here, and
    // a second click on Tel further down closes Tel.
    Q_EMIT d.arrows[form_con_detail::Email]->clicked();
    EXPECT_TRUE(d.popup(d.Email)->isVisibleTo(&d));
    Q_EMIT d.arrows[form_con_detail::Tel]->clicked();
    EXPECT_FALSE(d.popup(d.Email)->isVisibleTo(&d));
    EXPECT_TRUE(d.popup(d.Tel)->isVisibleTo(&d));
    EXPECT_EQ(d.popup(d.Tel)->pos(), QPoint(8, 104));
    // Another contact: the frame stays open with that contact's numbers.
    Q_EMIT d.pagingLinks[2]->clicked();
    EXPECT_TRUE(d.popup(d.Tel)->isVisibleTo(&d));
    // Only contact 1 was given a second telephone number, so an empty box shows that the open
    // frame was refilled and not left with the old contact's value.
    EXPECT_EQ(d.txt_tel2->text(), QString());
    Q_EMIT d.arrows[form_con_detail::Tel]->clicked();
    EXPECT_FALSE(d.popup(d.Tel)->isVisibleTo(&d));
    // A frame can also be closed by its own closer or by ClosePopups, both tried here on frames
    // opened by their arrows.
    Q_EMIT d.arrows[form_con_detail::Im]->clicked();
    Q_EMIT d.closers[form_con_detail::Im]->clicked();
    EXPECT_FALSE(d.popup(d.Im)->isVisibleTo(&d));
    Q_EMIT d.arrows[form_con_detail::Fax]->clicked();
    d.ClosePopups();
    EXPECT_FALSE(d.popup(d.Fax)->isVisibleTo(&d));
}

TEST_F(ConDetailTest, MailLinksOpenAMailtoAddressOrSayWhyNot) {
    showDetail(1, kAnna);
    form_con_detail& d = detail();
    Q_EMIT d.Img_email1_send->clicked();
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(opener.opened[0].path(), QStringLiteral("zhang+work@example.cn"));
    // The plus sign must stay literal in the encoded form, neither turned into %2B nor read as a
    // space.
    EXPECT_EQ(opener.opened[0].toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:zhang+work@example.cn"));
    Q_EMIT d.Img_email2_send->clicked();
    ASSERT_EQ(opener.opened.size(), 2);
    EXPECT_EQ(opener.opened[1].path(), QStringLiteral("张三@例子.中国"));
    EXPECT_TRUE(opener.opened[1].query().isEmpty());

    // The refusal goes to a message instead of the opener, so the number of opened addresses stays
    // at two.
    Q_EMIT d.img_email3_send->clicked(); // an empty box
    EXPECT_EQ(opener.opened.size(), 2);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("没有邮件地址")));
}

TEST(ConMailAddressTest, RefusesWhatIsNoPlausibleAddress) {
    struct Case {
        const char* text;
        bool ok;
        const char* path;
    };
    // Outer blanks are trimmed, but blanks, tabs and line breaks inside the text are refused, as
    // is a missing at sign. A question mark is refused because it would begin the mailto query,
    // where further recipients or a body can be given.
    const Case cases[] = {
        {"  a.b+c@x.cn ", true, "a.b+c@x.cn"},
        {"李雷@学校.cn", true, "李雷@学校.cn"},
        {"a@x.cn?cc=evil@y.cn&body=hi", false, ""},
        {"", false, ""},
        {"   ", false, ""},
        {"a b@x.cn", false, ""},
        {"a@x.cn\r\nBcc: e@y.cn", false, ""},
        {"a@x.cn\nb", false, ""},
        {"a@x.cn\rb", false, ""},
        {"a\t@x.cn", false, ""},
        {"no-at-sign.cn", false, ""},
    };
    for (const Case& c : cases) {
        // The table holds narrow strings with non-ASCII characters, so they are decoded as UTF-8
        // explicitly.
        const ui::Address a = ui::MailAddress(QString::fromUtf8(c.text));
        EXPECT_EQ(a.ok(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(a.url.scheme(), QStringLiteral("mailto")) << c.text;
            EXPECT_EQ(a.url.path(), QString::fromUtf8(c.path)) << c.text;
            EXPECT_TRUE(a.url.query().isEmpty()) << c.text;
        } else {
            EXPECT_FALSE(a.refusal.isEmpty()) << c.text;
        }
    }
}

TEST_F(ConDetailTest, WebAndMapSearchesGoThroughTheAddressHelper) {
    // These globals outlive the test, so they are cleared again at its end.
    g_SearchUrl = QStringLiteral("https://search.example/?q=");
    g_MapUrl = QStringLiteral("https://map.example/?a=");
    showDetail(1, kAnna);
    form_con_detail& d = detail();
    Q_EMIT d.Img_Search_Contact->clicked();
    Q_EMIT d.Img_Search_Baddress->clicked();
    Q_EMIT d.img_account_web_visit->clicked();
    Q_EMIT d.Img_personal_web_vist->clicked(); // empty: refused with a reason
    ASSERT_EQ(opener.opened.size(), 3);
    // The search text is the contact's name in percent-encoded UTF-8: two characters of three
    // bytes each give six escapes.
    EXPECT_EQ(opener.opened[0].toString(QUrl::FullyEncoded),
              QStringLiteral("https://search.example/?q=%E5%BC%A0%E4%B8%89"));
    EXPECT_EQ(opener.opened[1].toString(QUrl::FullyEncoded),
              QStringLiteral(
                  "https://map.example/?a=%E5%8C%97%E4%BA%AC%E5%B8%82%E4%B8%9C%E5%9F%8E%E5%8C%BA"));
    EXPECT_EQ(opener.opened[2].toString(), QStringLiteral("http://www.hualian.example"));
    EXPECT_EQ(dialogs.messages.size(), 1);
    g_SearchUrl.clear();
    g_MapUrl.clear();
}

// Two members share contact id 1: each one's tabs count and list that member's links only; a
// pair linked in both directions counts twice and lists once; a link of a contact with itself
// counts but is not listed.
TEST_F(ConDetailTest, RelatedTabCountsAreThoseOfTheContactsOwnMember) {
    // The same pair of ids is linked for bob as well, so a count that ignored the member would
    // come out too high for both.
    link(QStringLiteral("contacts_contacts"), "con_id1", 1, "con_id2", 2, kAnna);
    link(QStringLiteral("contacts_contacts"), "con_id1", 2, "con_id2", 1, kAnna);
    link(QStringLiteral("contacts_contacts"), "con_id1", 1, "con_id2", 1, kAnna);
    link(QStringLiteral("contacts_contacts"), "con_id1", 1, "con_id2", 2, kBob);

    showDetail(1, kAnna);
    const QString sch = related().relationCaption(0), con = related().relationCaption(1),
                  opp = related().relationCaption(2), doc = related().relationCaption(3);
    // The counts are of link rows: three schedule links, three contact links (1 to 2, 2 to 1 and 1
    // to itself) and two opportunity links. The schedule and opportunity counts thus include item
    // 3 and opportunity 2, which anna does not own.
    EXPECT_EQ(tabTexts(), (QStringList{sch + "(3)", con + "(3)", opp + "(2)", doc + "(0)"}));
    related().SSTab1->setCurrentIndex(1);
    // The three contact links reduce to one listed row: the two directions name the same contact
    // and the link with itself is dropped.
    EXPECT_EQ(gridColumn(1, 1), QStringList{QStringLiteral("李四")});

    showDetail(1, kBob);
    EXPECT_EQ(tabTexts(), (QStringList{sch + "(1)", con + "(1)", opp + "(1)", doc + "(0)"}));
    EXPECT_EQ(gridColumn(1, 1), QStringList{QStringLiteral("王五")});
    EXPECT_TRUE(pageErrors().isEmpty()) << pageErrors().join(u'|').toStdString();
}

} // namespace

// The related contacts show their relation to the current contact, each its own link row's text,
// in the row where the other forms show the account's address.
TEST_F(ConDetailTest, RelatedContactsShowTheirOwnRelationInPlaceOfTheAddress) {
    contact(kAnna, 4, {{"con_lastname", "小24"}});
    // This link runs from contact 2 to the current contact and the next one from the current
    // contact to 4, so both directions are covered. Contact 2 also has a relation of its own in
    // the contacts table, which must not appear in place of the link's text.
    link(QStringLiteral("contacts_contacts"), "con_id1", 2, "con_id2", 1, kAnna,
         {{"con_relation", "反向"}});
    link(QStringLiteral("contacts_contacts"), "con_id1", 1, "con_id2", 4, kAnna,
         {{"con_relation", "角色24"}});

    showDetail(1, kAnna);
    form_con_related& f = related();
    f.SSTab1->setCurrentIndex(1);
    boxes::ContactBox* box = f.contactBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->lbl_con_part->text(), QStringLiteral("人脉关系："));
    EXPECT_TRUE(box->txt_con_part->isVisibleTo(box));
    EXPECT_TRUE(box->lbl_con_part->isVisibleTo(box));
    // Being visible is not enough: the field must also lie within the box's own rectangle, or it
    // would be cut off.
    EXPECT_TRUE(box->rect().contains(box->txt_con_part->geometry()));
    EXPECT_FALSE(box->txt_con_accaddr->isVisibleTo(box));
    EXPECT_FALSE(box->lbl_con_accaddr->isVisibleTo(box));

    const auto& rs = f.Adodc1->recordset();
    ASSERT_EQ(rs->recordCount(), 2);
    QStringList shown;
    // The mouse press fills the box from the current row; after that, moving the recordset alone
    // must refresh it for the second row.
    f.gridInput(1, related::GridInput::MouseDown);
    shown << box->txt_con_name->text() + u'=' + box->txt_con_part->text();
    rs->moveNext();
    shown << box->txt_con_name->text() + u'=' + box->txt_con_part->text();
    // Sorting makes the comparison independent of row order, while joining name and relation still
    // proves that each text belongs to its own contact.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("小24=角色24"), QStringLiteral("李四=反向")}));
    EXPECT_TRUE(pageErrors().isEmpty()) << pageErrors().join(u'|').toStdString();
}
