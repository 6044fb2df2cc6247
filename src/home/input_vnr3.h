#pragma once

#include "platform/memberfile/memberfilereader.h"

#include <QString>
#include <functional>

class Connection;
class QWidget;

// What the member report import works with around itself. The home page holds one; progress
// goes to the main window's display (ShowStatus).
struct ReportImportHooks {
    QWidget* parent = nullptr;
    // Reloads the home page's member list (List_Employee).
    std::function<void()> listEmployee;
    // Copies a member file's tables out of the file; the program's reader by default.
    MemberFileReader reader;
};

// The member report import: asks for a `.vnr3` file and merges the member's identity, records
// and links into the team database. Reports everything itself, by message boxes and by the
// error report. One file is one transaction: on an error the team database stays as it was.
void Input_Vnr3(const ReportImportHooks& hooks);

// The member file password configured in the team database's settings, or the default one.
QString MemberFilePassword(Connection& team);
