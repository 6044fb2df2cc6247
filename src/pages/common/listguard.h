#pragma once

#include "core/guarded.h"
#include "platform/grid/adodc.h"

#include <QString>
#include <utility>

namespace listpages {

// Whether the list's query has given it rows to act on. A query that failed leaves a list that
// never opened (see Adodc::refresh); its failure was reported when it ran.
inline bool ListOpened(const Adodc& list) {
    return list.recordset()->isOpen();
}

// The error handler of a list's handlers (its grid's clicks and keys, marks, star, select links,
// operations, the moves of the pages that follow it): as Guarded, but a list that never opened
// runs nothing, so its failure is not reported again at every click and key. True when the body
// ran to its end.
template <class Body> bool ListGuarded(const Adodc& list, const QString& tag, Body&& body) {
    return ListOpened(list) && Guarded(tag, std::forward<Body>(body));
}

} // namespace listpages
