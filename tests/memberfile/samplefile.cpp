/*
 * Builds the sample member file in memory and reads query results back out of SQLite files, the
 * two ends of a reader test. The sample is fixed, table by table, with rows chosen for their edge
 * cases: nulls, long memos, a deleted and a moved row, early dates. Tests compare against its row
 * counts, so a row added or removed here changes what they must expect.
 */
#include "samplefile.h"

#include <sqlite3.h>

#include <memory>

std::vector<std::uint8_t> sampleMemberFile() {
    JetWriter w;
    auto& setting = w.addTable("setting", {{"set_id", JetType::Long},
                                           {"set_type", JetType::Text, 50},
                                           {"set_key", JetType::Text, 50},
                                           {"set_value", JetType::Text, 255}});
    setting.addRow({1, "personal", "user_name", "张三"});
    setting.addRow({2, "personal", "user_email", "zhangsan@example.com"});
    setting.addRow({3, "personal", "user_title", nullptr});

    auto& accounts = w.addTable("accounts", {{"acc_id", JetType::Long},
                                             {"acc_name", JetType::Text, 100},
                                             {"acc_description", JetType::Memo},
                                             {"acc_create_date", JetType::DateTime},
                                             {"acc_private", JetType::Integer},
                                             {"acc_sale", JetType::Currency},
                                             {"acc_tag", JetType::Text, 100, true}});
    std::string longMemo;
    // Whole sentences of 45 UTF-8 bytes are added until the size reaches 12000, which takes 267 of
    // them, or 12015 bytes: well past one 4096-byte page, with no character cut in half.
    while (longMemo.size() < 12000)
        longMemo += "长期合作的客户，每月拜访一次。";
    for (int i = 1; i <= 120; ++i) {
        JetValue memo = "备注 " + std::to_string(i);
        if (i == 10)
            memo = longMemo;
        if (i == 11)
            memo = JetValue::memo(std::string(1200, 'x'), MemoStorage::SinglePage);
        // The remainders keep each date valid: months 1 to 12, days 1 to 28, hours 0 to 23. Row
        // 12, for example, gets 13 January 2020 at 12 hours.
        accounts.addRow({i, "客户" + std::to_string(i), memo,
                         jetDate(2020, 1 + i % 12, 1 + i % 28, i % 24), i % 2,
                         JetCurrency{i * 12345}, i % 3 ? "重要,老客户" : "new"},
                        i == 30   ? RowPlacement::Deleted
                        : i == 31 ? RowPlacement::Moved
                                  : RowPlacement::Normal);
    }

    auto& contacts = w.addTable("contacts", {{"con_id", JetType::Long},
                                             {"con_lastname", JetType::Text, 50},
                                             {"con_birthday", JetType::DateTime},
                                             {"con_description", JetType::Memo}});
    // Birthdays run from 1891 to 1930. The first nine lie before 30 December 1899, day zero of Jet
    // dates, so they need negative day numbers. Every fifth contact has a null description.
    for (int i = 1; i <= 40; ++i)
        contacts.addRow({i, "联系人" + std::to_string(i), jetDate(1890 + i, 1 + i % 12, 1),
                         i % 5 ? JetValue("备注") : JetValue()});

    auto& links =
        w.addTable("accounts_contacts", {{"acc_id", JetType::Long}, {"con_id", JetType::Long}});
    // Link 30 names the account placed as deleted above, so one link has no live account.
    for (int i = 1; i <= 40; ++i)
        links.addRow({i, i});
    auto& roles = w.addTable("contacts_contacts", {{"con_id1", JetType::Long},
                                                   {"con_id2", JetType::Long},
                                                   {"con_relation", JetType::Text, 50}});
    roles.addRow({1, 2, "同事"});
    roles.addRow({2, 1, nullptr});
    return w.build(kMemberPassword);
}

// An empty result means no rows, a failed open or a statement that did not prepare; callers that
// index into it must check the size first.
std::vector<std::vector<QVariant>> sqliteRows(const QString& path, const QString& sql) {
    std::vector<std::vector<QVariant>> rows;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Takes the handle before rc is checked, because SQLite usually hands one out even when
    // opening fails and it still has to be closed.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(raw, &sqlite3_close_v2);
    if (rc != SQLITE_OK)
        return rows;
    sqlite3_stmt* rawStmt = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql.toUtf8().constData(), -1, &rawStmt, nullptr) != SQLITE_OK)
        return rows;
    // Declared after db, so the statement is finalized before the connection closes.
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(rawStmt, &sqlite3_finalize);
    // Anything but a row ends the loop, an error included, and the rows read so far are returned.
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
        std::vector<QVariant> row;
        for (int i = 0; i < sqlite3_column_count(stmt.get()); ++i) {
            switch (sqlite3_column_type(stmt.get(), i)) {
            case SQLITE_INTEGER:
                row.emplace_back(qint64(sqlite3_column_int64(stmt.get(), i)));
                break;
            case SQLITE_FLOAT:
                row.emplace_back(sqlite3_column_double(stmt.get(), i));
                break;
            case SQLITE_TEXT:
                // The text is copied with its length, since SQLite's pointer does not outlast the
                // next step.
                row.emplace_back(QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), i)),
                    sqlite3_column_bytes(stmt.get(), i)));
                break;
            case SQLITE_BLOB:
                row.emplace_back(
                    QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt.get(), i)),
                               sqlite3_column_bytes(stmt.get(), i)));
                break;
            default:
                // A null still adds an invalid QVariant, so later values keep their column index.
                row.emplace_back();
                break;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}
