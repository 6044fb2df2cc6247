#pragma once

#include <QList>
#include <QString>
#include <optional>

// The team members of `employees`, as the home page and the scope dialog list them.
struct EmployeeRow {
    int id = 0;
    QString email; // as stored: the member's key in every record and link row
    QString name;
    QString title;
    QString account;
};

// Every member, in the order in which the database returns them; a Null column reads "".
// Throws ComError when the table cannot be read.
QList<EmployeeRow> ReadEmployees();
// The member of that `id`, or none. Throws ComError when the table cannot be read.
std::optional<EmployeeRow> ReadEmployee(int id);
