#include "core/settingscollection.h"

#include "core/database.h"
#include "core/errorreport.h"

bool SaveSettingRow(QString& errMsg, const QString& method, const QString& sql,
                    const Params& params, const QString& rowName) {
    zudaravadovuvi db;
    const auto result = db.Execute(sql, params);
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
