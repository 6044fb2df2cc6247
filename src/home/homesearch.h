#pragma once

#include "core/pagehooks.h"

#include <QString>
#include <QUrl>
#include <functional>

// The home page's keyword search: six options choose what to search. Five hand the keyword to
// the keyword search of a record kind's top bar; the internet option opens a web search.

// The options in the order of their buttons (`opt_search` 0 to 5).
enum class SearchOption { Contacts, Accounts, Opportunities, Schedule, Internet, Documents };
inline constexpr int kSearchOptionCount = 6;

// The web-search address for `text` under the prefix `searchUrl`: the text loses its blanks at
// both ends and is percent-encoded (see SearchAddress).
QUrl InternetSearchAddress(const QString& searchUrl, const QString& text);

// Runs the search of `option` for `text`. Record options pass the text unchanged to the top bar
// that `topBar` finds (none yet: nothing happens); the internet option opens the search address
// for `g_SearchUrl` through the desktop's opener.
void RunHomeSearch(SearchOption option, const QString& text,
                   const std::function<HomePageSearchTarget*(SearchOption)>& topBar);
