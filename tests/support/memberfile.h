#pragma once

#include "platform/db/variant.h"
#include "support/jet/jetwriter.h"

#include <QString>
#include <utility>
#include <vector>

// A member report file described in code: the tables of a member file with their columns, rows
// given by column name. Written as a Jet 4 file with the test writer, or as the member-file
// reader's SQLite copy of it, for tests and fillers that skip the reader.
//
//   MemberFileData f;                       // the member-file layout, all tables empty
//   f.setIdentity("华东公司", "销售部经理", "王小明", "wang@example.com");
//   f.add("contacts", {{"con_id", 1}, {"con_lastname", "李四"}});
//   f.saveVnr3(path);
class MemberFileData {
public:
    struct Column {
        QString name;
        JetType type;
    };
    struct Table {
        QString name;
        std::vector<Column> columns;
        std::vector<std::vector<Variant>> rows;
        int columnIndex(const QString& name) const; // -1 when absent
    };
    using Values = std::vector<std::pair<QString, Variant>>;

    static const QString kPassword; // the default member-file password

    // The member-file layout: `setting`, the five record tables and the eleven link tables,
    // with the columns the import reads, all empty.
    MemberFileData();

    // The four "personal" settings rows; a Null value writes a row with a Null set_value.
    void setIdentity(const Variant& account, const Variant& title, const Variant& name,
                     const Variant& email);
    void addSetting(const Variant& type, const Variant& key, const Variant& value);

    // Adds a row; the columns not named are Null. Throws std::invalid_argument for a name the
    // table lacks.
    void add(const QString& table, const Values& values);

    Table& table(const QString& name);
    const Table& table(const QString& name) const;
    bool hasTable(const QString& name) const;
    void addColumn(const QString& table, const QString& column, JetType type);
    void dropTable(const QString& name);
    void dropColumn(const QString& table, const QString& column);

    // Writes a Jet 4 file protected by `password`; throws std::invalid_argument when a value does
    // not fit its column.
    void saveVnr3(const QString& path, const QString& password = kPassword) const;
    // Writes the SQLite file that the member-file reader makes of the Jet file.
    void saveSnapshot(const QString& sqlitePath) const;

    std::vector<Table> tables;
};
