#include "home/homesearch.h"

#include "core/global.h"
#include "core/login.h"
#include "home/webaddress.h"
#include "platform/ui/seams.h"

QUrl InternetSearchAddress(const QString& searchUrl, const QString& text) {
    return SearchAddress(searchUrl, login::trimBlanks(text));
}

void RunHomeSearch(SearchOption option, const QString& text,
                   const std::function<HomePageSearchTarget*(SearchOption)>& topBar) {
    if (option == SearchOption::Internet) {
        const QUrl url = InternetSearchAddress(g_SearchUrl, text);
        if (url.isValid())
            ui::urlOpener().open(url);
        return;
    }
    if (!topBar)
        return;
    if (HomePageSearchTarget* target = topBar(option))
        target->Home_Page_Search(text);
}
