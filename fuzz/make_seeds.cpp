// Writes a few small Jet 4 files as the starting corpus of fuzz_reader: vnr3_fuzz_seeds <dir>

#include "support/jet/jetwriter.h"

#include <string>

int main(int argc, char** argv) {
    // Exactly one argument is taken, the folder to write to; any other count exits with 2 before a
    // file is written.
    if (argc != 2)
        return 2;
    const std::string dir = argv[1];

    JetWriter plain;
    // fuzz_reader looks up only `setting`, `accounts`, `contacts` and `MSysObjects`, so a seed
    // table under another name would not have its rows read there.
    auto& setting = plain.addTable("setting", {{"set_type", JetType::Text, 50},
                                               {"set_key", JetType::Text, 50},
                                               {"set_value", JetType::Text, 100, true}});
    setting.addRow({"personal", "user_email", "member@example.com"});
    setting.addRow({"personal", "user_name", nullptr});
    plain.save(dir + "/plain.vnr3", "");

    JetWriter kinds;
    auto& accounts = kinds.addTable("accounts", {{"acc_id", JetType::Long},
                                                 {"acc_private", JetType::Integer},
                                                 {"acc_level", JetType::Byte},
                                                 {"acc_flag", JetType::Bool},
                                                 {"acc_sale", JetType::Currency},
                                                 {"acc_rate", JetType::Single},
                                                 {"acc_score", JetType::Double},
                                                 {"acc_create_date", JetType::DateTime},
                                                 {"acc_name", JetType::Text, 50},
                                                 {"acc_description", JetType::Memo}});
    // Most rows are ordinary and differ by `i`; four are special. Row 3 has a 6000-character memo,
    // too long for one 4096-byte page, row 4 a 900-character memo with SinglePage storage asked
    // for, row 5 is placed as deleted and row 6 as moved.
    for (int i = 0; i < 40; ++i)
        accounts.addRow({i, i % 2, i, i % 3 == 0, JetCurrency{i * 10001}, 0.5 * i, i / 3.0,
                         jetDate(1890 + i, 1 + i % 12, 1 + i, i % 24), "客户" + std::to_string(i),
                         i == 3   ? std::string(6000, 'm')
                         : i == 4 ? JetValue::memo(std::string(900, 's'), MemoStorage::SinglePage)
                                  : JetValue("备注")},
                        i == 5   ? RowPlacement::Deleted
                        : i == 6 ? RowPlacement::Moved
                                 : RowPlacement::Normal);
    kinds.save(dir + "/kinds.vnr3", "pw");
    // Set only after kinds.vnr3 is saved, so that file is written without the key; coded.vnr3 then
    // takes the same tables and password with it.
    kinds.setDatabaseKey(0x01020304);
    kinds.save(dir + "/coded.vnr3", "pw");
    return 0;
}
