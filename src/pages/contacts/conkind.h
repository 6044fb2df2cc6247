#pragma once

#include "pages/common/listkind.h"

#include <QDate>
#include <QString>
#include <functional>

class PageForms;
class QWidget;

// TEMP until the page hooks land in core: the label dialog's opener.
std::function<void(QWidget*)>& LabelPrintDialog();

// The contact's account (acc_id, 0 for none) and name of the current contact, and whether each
// move of the contact list shows its new row (1) or not yet (0: just bound).
inline qint32 g_CurConAccID = 0;
inline QString g_CurConName;
inline int g_ConRowFollow = 0;

// The contact pages as a kind of the list-page framework: pages 22 (all contacts, also the
// keyword search's and the birthday link's page), 23-28 and 30 (classification) and 60-65 (time
// statistics), with the detail page 21. The list reads que_contacts_accounts, one row per contact
// with its account's columns; marks and stars are stored in contacts by team id.
const listpages::ListKind& ContactListKind();

// The test (without "WHERE") of the contacts whose birthday is `today`, whatever the year. In a
// year without 29 February those born on it are listed on 28 February. A contact without a
// birthday (Null, or the 1 January 1900 that stands for none) is never listed.
QString BirthdayTest(const QDate& today);

// Registers the contact list, top bar and left pane.
void RegisterContactListPages(PageForms& forms);
