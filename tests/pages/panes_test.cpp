// The panes of a page never cover one another, whatever the window's width.
#include "con_fixture.h"
#include "core/mainwindowlogic.h"
#include "core/pagetable.h"

#include <QWidget>

namespace {

// Records of every kind (the contact pages' and a document), so that each list shows a record's
// detail or related records under it.
class PanesTest : public ContactPagesTest {
protected:
    PanesTest() { record(Kind::Document, kAnna, 1, {{"doc_name", QStringLiteral("合同.doc")}}); }

    // The page forms shown on the host.
    QList<const QWidget*> shownForms() const {
        QList<const QWidget*> forms;
        for (int i = 0; i < kFormCount; ++i) {
            const auto* form = dynamic_cast<const QWidget*>(pageForms().existing(FormId(i)));
            if (form && form->parentWidget() == &host && !form->isHidden())
                forms << form;
        }
        return forms;
    }
};

// Every page, with the detail and with the related records in the lower area, at window widths
// of the narrow layout, at the edge where the panes' block is centred, and wider.
TEST_F(PanesTest, NoPaneCoversAnotherAtAnyWidth) {
    const int widths[] = {640, 1000, 1017, 1018, 1280, 1920}; // pixels
    for (int width : widths) {
        ApplyPaneOrigins(ComputePaneOrigins(width * 15.0));
        for (const PageRow& page : kPages) {
            for (int related : {0, 1}) {
                SCOPED_TRACE("width " + std::to_string(width) + ", page " +
                             std::to_string(page.number) + ", related " + std::to_string(related));
                G_VIEW(view_mode::Record, page.number, QString(), 1, TodayDate(), related, 0,
                       QString());
                const QList<const QWidget*> forms = shownForms();
                ASSERT_FALSE(forms.isEmpty());
                for (qsizetype a = 0; a < forms.size(); ++a) {
                    for (qsizetype b = a + 1; b < forms.size(); ++b) {
                        const QRect overlap = forms[a]->geometry() & forms[b]->geometry();
                        EXPECT_TRUE(overlap.isEmpty())
                            << forms[a]->objectName().toStdString() << " and "
                            << forms[b]->objectName().toStdString() << " share "
                            << overlap.height() * 15 << " twips";
                    }
                }
            }
        }
    }
    EXPECT_EQ(reportTags(), QStringList());
}

} // namespace
