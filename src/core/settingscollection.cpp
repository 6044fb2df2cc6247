/*
 * Writes setting rows either one at a time with their own report, or inside a live SettingsBatch
 * that turns failures into exceptions. Batches nest through one process-wide pointer, so they must
 * be destroyed in reverse order of creation.
 */
#include "core/settingscollection.h"

#include "core/database.h"
#include "core/errorreport.h"
#include "core/global.h"

namespace {
SettingsBatch* g_batch = nullptr;
} // namespace

SettingsBatch::SettingsBatch()
    : m_conn(Connection::open(g_ConnString))
    , m_tx(std::make_unique<Transaction>(*m_conn))
    , m_outer(g_batch) {
    // Set last: if opening the database throws, the outer batch stays the active one.
    g_batch = this;
}

SettingsBatch::~SettingsBatch() {
    g_batch = m_outer;
}

void SettingsBatch::commit() {
    m_tx->commit();
}

SettingsBatch* SettingsBatch::active() {
    return g_batch;
}

bool SaveSettingRow(QString& errMsg, const QString& method, const QString& sql,
                    const Params& params, const QString& rowName) {
    if (SettingsBatch* batch = SettingsBatch::active()) {
        if (batch->connection().execute(sql, params) == 0)
            throw ComError(ComError::ProviderError, QStringLiteral("没有找到设置项 ") + rowName);
        return true;
    }
    zudaravadovuvi db;
    const auto result = db.Execute(sql, params);
    // An UPDATE that matches nothing succeeds as SQL, so the row count is checked too.
    if (result && result->rowsAffected() > 0)
        return true;
    QString reason;
    if (!result)
        reason = db.ErrMsg().isEmpty() ? QStringLiteral("无法写入数据库") : db.ErrMsg();
    else
        reason = QStringLiteral("没有找到设置项 ") + rowName;
    AppendSettingError(errMsg, method, reason);
    ShowError(ComError::ProviderError, reason, QStringLiteral("Varnel"),
              QStringLiteral("err_") + method);
    return false;
}
