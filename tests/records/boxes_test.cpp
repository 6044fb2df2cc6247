/*
 * Tests the widgets that show one record on a page while no record is in them: where their labels
 * get their texts, how their child controls are named and placed, and whether a date fits its
 * picker. A box lists the columns it wants captions for and takes a lookup function that turns a
 * column name into text. One test passes a lookup of its own and reads the labels; another looks
 * the same column names up in the settings of a database copy, and it alone needs the database
 * fixture.
 */
#include "core/dialogparts.h"
#include "core/fsettings.h"
#include "pages/common/boxes/accountbox.h"
#include "pages/common/boxes/contactbox.h"
#include "pages/common/boxes/documentbox.h"
#include "pages/common/boxes/opportunitybox.h"
#include "pages/common/boxes/taskbox.h"
#include "records_fixture.h"
#include "support/fontsubstitutes.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

using namespace boxes;
using namespace records;

namespace {

TEST(RecordBoxes, CaptionsComeFromTheFieldSettings) {
    TaskBox box;
    // The lists are compared whole, so order and repeats count: tas_date stands twice because the
    // label of the next date takes the same caption as that of the date.
    EXPECT_EQ(box.captionFields(),
              QStringList({"tas_subject", "tas_date", "tas_time", "tas_outlay", "tas_important",
                           "tas_tag", "tas_type", "tas_date", "tas_time"}));
    // The lookup gives the bare caption and the box adds the full-width colon, so 日期 is shown as
    // 日期：.
    box.applyCaptions([](const QString& field) {
        return field == QLatin1String("tas_date") ? QStringLiteral("日期") : QStringLiteral("无");
    });
    EXPECT_EQ(box.lbl_sch_date->text(), QStringLiteral("日期："));
    EXPECT_EQ(box.lbl_sch_nextdate->text(), QStringLiteral("日期："));
    EXPECT_EQ(box.lbl_sch_subject->text(), QStringLiteral("无："));

    AccountBox acc;
    acc.applyCaptions([](const QString&) { return QStringLiteral("x"); });
    EXPECT_EQ(acc.lbl_acc_part->text(), QStringLiteral("状态/角色：")); // a fixed caption
}

TEST(RecordBoxes, ControlsCarryTheirNamesAndFitTheBox) {
    // The number counts the direct children, hidden ones included, so a control added to or
    // removed from a box changes it here too.
    const std::vector<std::pair<RecordBox*, int>> boxes = {{new AccountBox, 20},
                                                           {new ContactBox, 22},
                                                           {new OpportunityBox, 20},
                                                           {new TaskBox, 23},
                                                           {new DocumentBox, 9}};
    for (const auto& [box, controls] : boxes) {
        // Direct children only: combo boxes and date pickers may hold inner widgets of their own,
        // which would raise the count.
        const auto children = box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        EXPECT_EQ(children.size(), controls) << box->objectName().toStdString();
        for (QWidget* w : children) {
            EXPECT_FALSE(w->objectName().isEmpty());
            // The box is never shown, so isVisible would be false for each child; isHidden is true
            // just for those hidden on their own account.
            if (!w->isHidden()) {
                EXPECT_TRUE(box->rect().contains(w->geometry())) << w->objectName().toStdString();
            }
        }
        delete box;
    }
    ContactBox c;
    EXPECT_TRUE(c.txt_con_account->isReadOnly());
    // This field starts hidden, so the geometry check above does not cover it.
    EXPECT_TRUE(c.txt_con_part->isHidden());
}

// Every label that a box captions from the list-column settings names a column that the
// supplied database's settings of the box's kind hold; a misspelt column shows "无：".
class RecordBoxCaptions : public RecordsTest {};

TEST_F(RecordBoxCaptions, EveryCaptionFieldIsAListColumnOfTheKind) {
    AccountBox account;
    ContactBox contact;
    OpportunityBox opportunity;
    TaskBox task;
    DocumentBox document;
    const std::vector<std::pair<RecordBox*, Kind>> boxes = {{&account, Kind::Account},
                                                            {&contact, Kind::Contact},
                                                            {&opportunity, Kind::Opportunity},
                                                            {&task, Kind::Task},
                                                            {&document, Kind::Document}};
    for (const auto& [box, kind] : boxes) {
        // A fresh object for each kind, so that columns loaded for the kind before cannot answer
        // for this one.
        FSettings columns;
        ASSERT_TRUE(columns.GetMySetting(int(kind)));
        // An empty list would let the loop below pass with nothing looked up.
        EXPECT_FALSE(box->captionFields().isEmpty());
        for (const QString& field : box->captionFields())
            EXPECT_NE(columns.FindCaption(field), QStringLiteral("无"))
                << box->objectName().toStdString() << ": " << field.toStdString();
    }
}

// A date picker shows the whole of the widest date it can hold (two-digit month and day) in the
// program's font, not a date cut off at the drop-down button, and still overlaps no other control.
TEST(RecordBoxes, DatePickersShowAWholeDate) {
    const FontSubstitutes substitutes;
    TaskBox task;
    OpportunityBox opportunity;
    for (RecordBox* box : std::initializer_list<RecordBox*>{&task, &opportunity}) {
        const auto pickers = box->findChildren<QDateEdit*>();
        ASSERT_FALSE(pickers.isEmpty());
        // The pickers' places before the font is set and the box shown; designed[i] belongs to
        // pickers[i], so both lists keep one order.
        QList<QRect> designed;
        for (QDateEdit* picker : pickers)
            designed << picker->geometry();
        box->setFont(pageFont());
        box->show();
        for (qsizetype i = 0; i < pickers.size(); ++i) {
            QDateEdit* picker = pickers[i];
            picker->setDate(QDate(2028, 12, 28));
            const auto* edit = picker->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            // The text needs its own width plus a margin of 5 pixels, measured against the inner
            // line edit, because the picker's full width also takes in the drop-down button.
            const int needed = edit->fontMetrics().horizontalAdvance(picker->text()) + 5;
            EXPECT_GE(edit->width(), needed) << picker->objectName().toStdString();
            for (QWidget* other : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // A control that already lay over the picker's earlier place is passed over, so
                // what counts is an overlap that appeared since, such as a picker widened onto its
                // neighbour.
                if (other != picker && !other->isHidden() &&
                    !other->geometry().intersects(designed[i])) {
                    EXPECT_FALSE(other->geometry().intersects(picker->geometry()))
                        << picker->objectName().toStdString() << " covers "
                        << other->objectName().toStdString();
                }
            }
        }
    }
}

} // namespace
