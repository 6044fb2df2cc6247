#pragma once

#include "pages/common/listkind.h"

#include <QDate>
#include <QString>

class PageForms;

// The contact pages as a kind of the list-page framework: pages 22 (all contacts, also the
// keyword search's and the birthday link's page), 23-28 and 30 (classification) and 60-65 (time
// statistics), with the detail page 21. The list reads que_contacts_accounts, one row per contact
// with its account's columns; marks and stars are stored in contacts by team id.
const listpages::ListKind& ContactListKind();

// The test (without "WHERE") of the contacts whose birthday is `today`, whatever the year. In a
// year without 29 February those born on it are listed on 28 February. A contact without a
// birthday (Null, or the 1 January 1900 that stands for none) is never listed.
QString BirthdayTest(const QDate& today);

// Registers the contact page forms.
void RegisterContactPages(PageForms& forms);
