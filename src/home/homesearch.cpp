/*
 * Routes a keyword either to the desktop's opener as a web address or to whichever top bar the
 * caller's lookup returns.
 */
#include "home/homesearch.h"

#include "core/global.h"
#include "core/login.h"
#include "platform/ui/addresses.h"
#include "platform/ui/seams.h"

QUrl InternetSearchAddress(const QString& searchUrl, const QString& text) {
    const ui::Address address = ui::SearchAddress(searchUrl, login::trimBlanks(text));
    // An empty QUrl stands for an address that could not be built; RunHomeSearch tests isValid()
    // and then opens nothing.
    return address.ok() ? address.url : QUrl();
}

void RunHomeSearch(SearchOption option, const QString& text,
                   const std::function<HomePageSearchTarget*(SearchOption)>& topBar) {
    if (option == SearchOption::Internet) {
        const QUrl url = InternetSearchAddress(g_SearchUrl, text);
        if (url.isValid())
            ui::OpenAddress(url);
        return;
    }
    if (!topBar)
        return;
    if (HomePageSearchTarget* target = topBar(option))
        target->Home_Page_Search(text);
}
