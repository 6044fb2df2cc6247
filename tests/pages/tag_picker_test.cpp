// The tag list of every kind's detail form closes when the form is hidden or shows a record, and
// its ticks follow the tag box's text.
#include "core/pagenumbers.h"
#include "page_fixture.h"
#include "pages/accounts/form_acc_detail.h"
#include "pages/common/pagedlist.h"
#include "pages/common/tagpicker.h"
#include "pages/contacts/form_con_detail.h"
#include "pages/opportunities/form_opp_detail.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <functional>

namespace {

// A detail form's tag box and list.
struct Picker {
    QWidget* form = nullptr;
    QLineEdit* box = nullptr;
    QListWidget* list = nullptr;
};

template <class Form> Picker pickerOf(FormId id) {
    auto* form = dynamic_cast<Form*>(pageForms().existing(id));
    return form ? Picker{form, form->txt_tag, form->Lst_tag} : Picker{};
}

struct KindCase {
    Kind kind;
    int listPage;
    std::function<Picker()> picker;
};

const KindCase kKinds[] = {
    {Kind::Account, page::AccAll,
     [] { return pickerOf<form_acc_detail>(FormId::form_acc_detail); }},
    {Kind::Contact, page::ConAll,
     [] { return pickerOf<form_con_detail>(FormId::form_con_detail); }},
    {Kind::Opportunity, page::OppAll,
     [] { return pickerOf<form_opp_detail>(FormId::form_opp_detail); }},
};

// Two records of Anna's of each kind, both tagged "AB", and the tag options "AB" and "年度目标".
class TagPickerTest : public PageTest {
protected:
    TagPickerTest() {
        members({kAnna});
        for (const KindCase& c : kKinds) {
            const KindInfo& k = kindInfo(c.kind);
            const QByteArray tag = k.column("tag").toLatin1();
            for (int id : {1, 2})
                record(c.kind, kAnna, id, {{tag.constData(), QStringLiteral("AB")}});
            exec(QStringLiteral("DELETE FROM options WHERE opt_object = ? AND opt_name = 'tag'"),
                 {k.prefix});
            for (const char* option : {"AB", "年度目标"})
                exec(QStringLiteral("INSERT INTO options (opt_object, opt_name, opt_description) "
                                    "VALUES (?, 'tag', ?)"),
                     {k.prefix, QString::fromUtf8(option)});
        }
    }

    // A click on the tag box, which opens the list, then a tick of "年度目标".
    static void tickTarget(const Picker& p) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(p.box, &press);
        ASSERT_TRUE(open(p));
        const auto found = p.list->findItems(QStringLiteral("年度目标"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        found[0]->setCheckState(Qt::Checked);
        ASSERT_EQ(p.box->text(), QStringLiteral("AB,年度目标"));
    }
    static bool open(const Picker& p) { return p.list->isVisibleTo(p.form); }
    // The ticked options, in list order.
    static QStringList ticked(const Picker& p) {
        QStringList texts;
        for (int i = 0; i < p.list->count(); ++i) {
            if (p.list->item(i)->checkState() == Qt::Checked)
                texts << p.list->item(i)->text();
        }
        return texts;
    }
};

TEST_F(TagPickerTest, AListLeftOpenClosesWithAnotherPageOrRecord) {
    host.show(); // forms hide as on screen
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(kindInfo(c.kind).prefix.toStdString());
        show(c.listPage);
        const Picker p = c.picker();
        ASSERT_TRUE(p.form);
        ASSERT_EQ(p.box->text(), QStringLiteral("AB"));

        // Another page hides the form; back on the list, the record is shown again.
        tickTarget(p);
        show(page::ScheduleDay);
        EXPECT_FALSE(open(p));
        show(c.listPage);
        EXPECT_FALSE(open(p));
        EXPECT_EQ(p.box->text(), QStringLiteral("AB"));
        EXPECT_EQ(ticked(p), QStringList{QStringLiteral("AB")});

        // The next record, with the same tags, on the form that stays shown.
        tickTarget(p);
        auto* list = dynamic_cast<PagedList*>(pageForms().existing(kindForms(c.kind).list));
        ASSERT_TRUE(list);
        list->MoveNext();
        ASSERT_TRUE(p.form->isVisibleTo(&host));
        EXPECT_FALSE(open(p));
        EXPECT_EQ(p.box->text(), QStringLiteral("AB"));
        EXPECT_EQ(ticked(p), QStringList{QStringLiteral("AB")});
    }
    EXPECT_TRUE(reportTags().isEmpty());
}

TEST_F(TagPickerTest, TicksFollowTheBoxsTextWhoeverSetsIt) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(kindInfo(c.kind).prefix.toStdString());
        show(c.listPage);
        const Picker p = c.picker();
        ASSERT_TRUE(p.form);
        tickTarget(p);
        p.box->setText(QStringLiteral("年度目标"));
        EXPECT_EQ(ticked(p), QStringList{QStringLiteral("年度目标")});
        p.box->clear();
        EXPECT_EQ(ticked(p), QStringList());
        EXPECT_EQ(p.box->text(), QString()); // following the text wrote none
    }
}

} // namespace
