#pragma once

#include "core/errorreport.h"
#include "platform/db/comerror.h"

#include <QString>
#include <exception>

// An event handler's error handler: runs `body`; an error it raises is reported with `tag`, and
// what the body did before it stays done. No exception leaves it, so none leaves a Qt slot.
// Returns whether the body finished.
template <class Body> bool Guarded(const QString& tag, Body&& body) {
    try {
        body();
        return true;
    } catch (const ComError& e) {
        ShowError(e, tag);
    } catch (const std::exception& e) {
        ShowError(ComError::ProviderError, QString::fromUtf8(e.what()), QStringLiteral("Varnel"),
                  tag);
    }
    return false;
}
