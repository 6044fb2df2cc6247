#pragma once

#include "platform/db/comerror.h"

#include <QString>

namespace records {

// What the record classes need of the related-records form they show into: its name, which tells
// a record which link its extra values come from. (The form's grids and record boxes belong to
// the pages: pages/common/relatedgrids.h and pages/common/boxes/showrecord.h.)
class RelatedForm {
public:
    virtual ~RelatedForm() = default;
    virtual QString Name() const = 0;
};

// A box, grid or data control that a form carries; error 438 when it has none.
template <typename T> T& required(T* control) {
    if (!control)
        throw ComError(438, QStringLiteral("对象不支持该属性或方法"));
    return *control;
}

} // namespace records
