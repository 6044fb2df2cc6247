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

// The maker's addresses shown in the help window and the first-run dialog.
namespace maker {
inline const QString kHost = QStringLiteral("www.varnel-soft.example");
inline const QString kWebUrl = QStringLiteral("https://www.varnel-soft.example/");
inline const QString kHelpUrl = QStringLiteral("https://www.varnel-soft.example/help/");
inline const QString kSupportEmail = QStringLiteral("support@varnel-soft.example");
} // namespace maker

// The current record of each kind (member id, 0 for none, and owner e-mail), kept by that kind's
// list and detail pages; the related-records tabs list what is linked to it.
inline qint32 g_CurOppID = 0;
inline qint32 g_CurAccID = 0;
inline qint32 g_CurConID = 0;
inline qint32 g_CurTasID = 0;
inline qint32 g_CurDocID = 0;
inline QString g_CurOppEmail;
inline QString g_CurAccEmail;
inline QString g_CurConEmail;
inline QString g_CurTasEmail;
inline QString g_CurDocEmail;
