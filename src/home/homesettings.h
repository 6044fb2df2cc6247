#pragma once

#include <QString>
#include <QUrl>

class QWidget;

// The settings that the home page reads on its first showing.
namespace home_settings {

// Sets g_MailSignature (the description of mail/signature), g_SearchUrl and g_MapUrl (the values
// of website/se and website/se_map), as the settings hold them, untrimmed. A missing row reads
// " ".
void LoadSharedValues();

// True when the update notice is due: the visible flag of software/date_upgrade, trimmed, is "1".
// `text` receives the notice.
bool UpdateNoticeDue(QString* text);

// Shows the update notice when it is due. OK opens the download page and clears the flag so that
// the notice does not come again; Cancel leaves it for the next start. A flag that cannot be
// cleared is reported.
void ShowUpdateNotice(QWidget* parent);

// The program's web site and its download page, from the settings (the built-in address when the
// setting is blank).
QUrl WebSite();
QUrl DownloadPage();

} // namespace home_settings
