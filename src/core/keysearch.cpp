/*
 * Turns a search word into a query condition and shows the matching records of one kind.
 * Key_Search takes the page, the columns and the left pane from the kind's KindInfo, so a change
 * to the search of a kind belongs in that table.
 */
#include "core/keysearch.h"

#include "core/dispatcher.h"
#include "core/errorreport.h"
#include "core/global.h"
#include "core/guarded.h"
#include "core/kind.h"
#include "core/pagehistory.h"
#include "core/pageregistry.h"
#include "platform/db/comerror.h"
#include "platform/db/dialect.h"

#include <QStringList>
#include <QWidget>

namespace {

// Hides the member list of a left pane and its headings ("员工姓名", and "记录数量" where the
// pane has it).
void hideMemberList(FormId leftForm) {
    auto* form = dynamic_cast<QWidget*>(pageForms().existing(leftForm));
    if (!form)
        return;
    for (const char* name : {"lv_name", "lbl_fname1", "lbl_fname2"}) {
        if (auto* control = form->findChild<QWidget*>(QLatin1String(name)))
            control->hide();
    }
}

} // namespace

QString KeySearchCondition(Kind kind, const QString& word) {
    const KindInfo* k = knownKind(kind);
    if (!k)
        return {};
    QStringList tests;
    // For opportunities this gives two tests, on opp_subject and opp_description. The OR chain has
    // no brackets around it, so an AND appended to the result would bind to the last test only.
    for (const QString& column : k->searchColumns)
        tests << sql::likeContains(column, word);
    return QStringLiteral(" WHERE ") + tests.join(QStringLiteral(" OR "));
}

int KeySearchPage(Kind kind) {
    const KindInfo* k = knownKind(kind);
    return k ? k->searchPage : 0;
}

void Key_Search(Kind kind, const QString& text) {
    Guarded(QStringLiteral("Err_Key_Search"), [&] {
        const QString word = text.trimmed();
        const KindInfo* k = knownKind(kind);
        if (word.isEmpty() || !k)
            return;
        G_VIEW(view_mode::Show, k->searchPage, KeySearchCondition(kind, word), 0, TodayDate(), 0,
               g_SelectScope, g_SelectEmail);
        // An error that leaves G_VIEW skips this step, and the member list then stays visible.
        hideMemberList(k->forms().left);
    });
}
