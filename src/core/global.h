#pragma once

#include "core/kind.h"

#include <QString>

// Program-wide state that start-up sets and every part of the program reads.
inline QString g_AppPath;    // the data folder, without a trailing separator
inline QString g_ConnString; // the team database file that every connection opens
inline bool g_LoginOK = false;

// Pane origins in twips, computed by the main window on every resize; the page dispatcher moves
// the page forms there. g_LeftL keeps a half twip when the panes are centred.
inline double g_LeftL = 0, g_LeftT = 0; // left pane
inline double g_TopL = 0, g_TopT = 0;   // top bar
inline double g_MainL = 0, g_MainT = 0; // main area
inline double g_LowL = 0;               // lower area (detail and related forms under a list)
inline int g_LowT = 0;

// Display names of the five record kinds, from the interface settings.
inline QString g_OppCaption, g_AccCaption, g_ConCaption, g_SchCaption, g_DocCaption;
// What a list page shows under its list: 0 the detail form, 1 the related form.
inline int g_RelatedPage = 0;

// The page on screen and the query scope it was shown for.
inline int g_PageNo = 0;      // the page last passed to G_VIEW
inline int g_SelectScope = 0; // 0 the whole team, 1 one member
inline QString g_SelectEmail; // that member's e-mail under scope 1
inline QString g_SelectName;  // that member's name and title, the top bars' scope prompt
inline int g_SchFilter = 0;   // filter of the schedule lists, 0 all items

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
inline const QString kForumUrl = QStringLiteral("https://www.varnel-soft.example/forum/");
inline const QString kTeamName = QStringLiteral("Varnel软件团队");
inline const QString kSupportEmail = QStringLiteral("support@varnel-soft.example");
} // namespace maker

// The current record of each kind, under the names the pages read (core/kind.h keeps one
// CurrentRecord per kind; resetCurrentRecords empties them all).
inline qint32& g_CurOppID = currentRecord(Kind::Opportunity).id;
inline qint32& g_CurAccID = currentRecord(Kind::Account).id;
inline qint32& g_CurConID = currentRecord(Kind::Contact).id;
inline qint32& g_CurTasID = currentRecord(Kind::Task).id;
inline qint32& g_CurDocID = currentRecord(Kind::Document).id;
inline QString& g_CurOppEmail = currentRecord(Kind::Opportunity).email;
inline QString& g_CurAccEmail = currentRecord(Kind::Account).email;
inline QString& g_CurConEmail = currentRecord(Kind::Contact).email;
inline QString& g_CurTasEmail = currentRecord(Kind::Task).email;
inline QString& g_CurDocEmail = currentRecord(Kind::Document).email;

// The current account's name (empty for none), and whether each move of the account list shows
// its new row (1) or not yet (0: just bound).
inline QString& g_CurAccName = currentRecord(Kind::Account).name;
inline int& g_AccRowFollow = currentRecord(Kind::Account).rowFollow;
// The current schedule item's subject, and the row follow of the schedule day list.
inline QString& g_CurTasName = currentRecord(Kind::Task).name;
inline int& g_SchRowFollow = currentRecord(Kind::Task).rowFollow;
// The same for the current opportunity and the opportunity list.
inline QString& g_CurOppName = currentRecord(Kind::Opportunity).name;
inline int& g_OppRowFollow = currentRecord(Kind::Opportunity).rowFollow;
// The same for the current document and the document list.
inline QString& g_CurDocName = currentRecord(Kind::Document).name;
inline int& g_DocRowFollow = currentRecord(Kind::Document).rowFollow;
// The same for contacts, and the current contact's account (acc_id, 0 when it has none).
inline QString& g_CurConName = currentRecord(Kind::Contact).name;
inline int& g_ConRowFollow = currentRecord(Kind::Contact).rowFollow;
inline qint32 g_CurConAccID = 0;
