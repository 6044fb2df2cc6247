/*
 * Each hook is a function-local static handed out by reference, so it exists, still empty, from
 * its first use on.
 */
#include "core/pagehooks.h"

std::function<void(QWidget*)>& InterfaceSettingsDialog() {
    static std::function<void(QWidget*)> show;
    return show;
}

std::function<void(QWidget*)>& LabelPrintDialog() {
    static std::function<void(QWidget*)> show;
    return show;
}

std::function<void(const CommentRequest&)>& CommentDialog() {
    static std::function<void(const CommentRequest&)> show;
    return show;
}
