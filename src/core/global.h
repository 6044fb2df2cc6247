#pragma once

#include <QString>

// Program-wide state that start-up sets and every part of the program reads.
inline QString g_AppPath;    // the data folder, without a trailing separator
inline QString g_ConnString; // the team database file that every connection opens
inline bool g_LoginOK = false;

// Display names of the five record kinds, read from the interface settings.
inline QString g_OppCaption;
inline QString g_AccCaption;
inline QString g_ConCaption;
inline QString g_SchCaption;
inline QString g_DocCaption;

// Read from the settings by the home page's first showing: the mail signature, and the
// address prefixes of a web search and of a map search.
inline QString g_MailSignature;
inline QString g_SearchUrl;
inline QString g_MapUrl;

// The maker's addresses shown in the help window and the first-run dialog.
namespace maker {
inline const QString kHost = QStringLiteral("www.varnel-soft.example");
inline const QString kWebUrl = QStringLiteral("https://www.varnel-soft.example/");
inline const QString kHelpUrl = QStringLiteral("https://www.varnel-soft.example/help/");
inline const QString kSupportEmail = QStringLiteral("support@varnel-soft.example");
} // namespace maker
