#pragma once

#include <QString>
#include <QUrl>

// Addresses that the program opens in the desktop's browser, built in code rather than by the
// shell: a setting holds an address or an address prefix, a search appends the user's words.

// The address `text` (blanks at both ends removed) as a URL: kept as it is when it names its
// scheme ("https://...", "mailto:..."), otherwise read as a web address with "http://" in front.
// An empty text gives an empty (invalid) URL, which opens nothing.
QUrl WebAddress(const QString& text);

// A search address: `prefix` (a web-search or map-search address prefix from the settings)
// followed by `words` percent-encoded as UTF-8, so that no word can change the address's
// structure. A blank prefix gives an empty URL: there is nothing to search with.
QUrl SearchAddress(const QString& prefix, const QString& words);
