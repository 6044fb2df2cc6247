#pragma once

#include "core/errorreport.h"
#include "platform/db/comerror.h"

#include <QString>

// The error handler of every event handler and of every procedure that reports its own errors:
// runs `body`; an error it raises, of whatever kind, is reported, and what the body did before it
// stays done. No exception leaves it, so none leaves a Qt slot. Both return whether the body
// finished.

// Reports the error through ShowError with `tag`.
template <class Body> bool Guarded(const QString& tag, Body&& body) {
    return CatchAsComError(body, [&](const ComError& e) { ShowError(e, tag); });
}

// For a handler whose report is its own (an error text kept for the caller, a report only for an
// error with a description, cleanup before the report): `report` receives the error as a
// ComError (see CatchAsComError).
template <class Report, class Body> bool GuardedWith(Report&& report, Body&& body) {
    return CatchAsComError(body, report);
}
