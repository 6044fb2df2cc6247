/*
 * Reads settings through the one shared g_ProgramSetting: GetValue leaves the row it found in the
 * Set_ fields, so a value has to be copied out before the next key is asked for. The update notice
 * reads its row this way, asks the user, and clears the flag with a direct UPDATE.
 */
#include "home/homesettings.h"

#include "core/database.h"
#include "core/errorreport.h"
#include "core/global.h"
#include "core/login.h"
#include "core/softwaresetting.h"
#include "platform/ui/addresses.h"
#include "platform/ui/seams.h"

namespace home_settings {

namespace {

// The fallback covers whatever WebAddress does not accept, since the choice goes by address.ok()
// and not by a test for blank.
QUrl settingAddress(const QString& key, const QString& fallback) {
    g_ProgramSetting.GetValue(QStringLiteral("software"), key);
    const ui::Address address = ui::WebAddress(g_ProgramSetting.Set_Value);
    return address.ok() ? address.url : QUrl(fallback);
}

} // namespace

void LoadSharedValues() {
    SoftwareSetting& s = g_ProgramSetting;
    s.GetValue(QStringLiteral("mail"), QStringLiteral("signature"));
    g_MailSignature = s.Set_Description;
    s.GetValue(QStringLiteral("website"), QStringLiteral("se"));
    g_SearchUrl = s.Set_Value;
    s.GetValue(QStringLiteral("website"), QStringLiteral("se_map"));
    g_MapUrl = s.Set_Value;
}

bool UpdateNoticeDue(QString* text) {
    SoftwareSetting& s = g_ProgramSetting;
    s.GetValue(QStringLiteral("software"), QStringLiteral("date_upgrade"));
    // The text is handed out even when the flag is off, so callers must go by the return value.
    if (text)
        *text = s.Set_Description;
    return login::trimBlanks(s.Set_Visible) == QLatin1String("1");
}

void ShowUpdateNotice(QWidget* parent) {
    QString notice;
    if (!UpdateNoticeDue(&notice))
        return;
    if (ui::message(notice, ui::Icon::None, ui::Buttons::OkCancel, ui::defaultTitle(), parent) !=
        ui::Answer::Ok)
        return;
    ui::OpenAddress(DownloadPage(), parent);
    zudaravadovuvi db;
    // Reached only after OK; the WHERE names the row UpdateNoticeDue reads, so the stored flag no
    // longer equals "1".
    if (!db.Execute(QStringLiteral("UPDATE setting SET set_visible ='0' WHERE "
                                   "set_type='software' AND set_key='date_upgrade'")))
        ShowError(ComError::ProviderError, db.ErrMsg(), QStringLiteral("Varnel"),
                  QStringLiteral("Index Initsoftware"));
}

QUrl WebSite() {
    return settingAddress(QStringLiteral("web"), maker::kWebUrl);
}

QUrl DownloadPage() {
    return settingAddress(QStringLiteral("download"), maker::kWebUrl);
}

} // namespace home_settings
