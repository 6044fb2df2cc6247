-- Schema of the supplied team database teamdata.vnd.
--
-- The build runs this file and seed.sql through the sqlite3 shell, then switches the file to WAL
-- and vacuums it. The program itself creates no table, index, view or settings row: everything it
-- reads or writes is declared here and filled in seed.sql.
--
-- Declared types carry the value kind that the data layer hands out, by name:
--   INTEGER   whole numbers (Long, Integer, Byte)
--   DOUBLE    floating point numbers
--   CURRENCY  money, stored as REAL and rounded to four decimals when read
--   BOOLEAN   Yes/No stored as 0 or 1; the row mark (xxx_check) and the follow star
--             (xxx_my_check) are NOT NULL DEFAULT 0, so a new row is unmarked and not starred
--   DATETIME  text 'YYYY-MM-DD HH:MM:SS'; a time of day alone lies on 1899-12-30
--   TEXT      UTF-8 text, always COLLATE NOCASE: the member databases compare text without
--             regard to case, and so do all comparisons, groupings and joins here
--
-- Keys:
--   * A record row belongs to one member: its member e-mail (xxx_e_email) and the member's own id
--     (xxx_id) identify it, unique together. Ids of different members overlap, so every lookup
--     and every join names both.
--   * The team id (xxx_team_id) is the team database's own key, numbered here with AUTOINCREMENT
--     so that the id of a deleted row is never handed to a later row; the pages address rows by it.
--   * Link rows join two records of one member by their member ids under that member's e-mail
--     (e_email); e-mail and the two ids are unique together. link_id is the row's team-side key.
--   * employees: one row per member e-mail; id numbered here.
--   * The marked rows of each record table (xxx_check <> 0) have a partial index, so that a list
--     clears and reads its marks without reading the whole table.
--   * Settings: setting is keyed by (set_type, set_key), interface by (app_type, object_type,
--     object_name), fields by (fie_type, fie_name). Display positions (object_index, fie_index)
--     are renumbered one row at a time by the customisation dialog, so they carry plain indexes.
--
-- The saved queries que_* are read-only views. They join link tables to records on the id and the
-- member e-mail, and name every column once, so callers write column names unqualified.

PRAGMA encoding = 'UTF-8';

BEGIN;

-- ---------------------------------------------------------------------------------------------
-- Team members
-- ---------------------------------------------------------------------------------------------

CREATE TABLE employees (
    id        INTEGER PRIMARY KEY AUTOINCREMENT,
    e_email   TEXT COLLATE NOCASE NOT NULL,
    e_name    TEXT COLLATE NOCASE,
    e_title   TEXT COLLATE NOCASE,
    e_account TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX ux_employees_email ON employees (e_email);

-- ---------------------------------------------------------------------------------------------
-- Record tables
-- ---------------------------------------------------------------------------------------------

CREATE TABLE opportunities (
    opp_team_id             INTEGER PRIMARY KEY AUTOINCREMENT,
    opp_e_email             TEXT COLLATE NOCASE NOT NULL,
    opp_id                  INTEGER NOT NULL,
    opp_e_name              TEXT COLLATE NOCASE,
    opp_subject             TEXT COLLATE NOCASE,
    opp_description         TEXT COLLATE NOCASE,
    opp_create_date         DATETIME,
    opp_die_date            DATETIME,
    opp_recent_contact_date DATETIME,
    opp_estimate_sale       CURRENCY,
    opp_sale                CURRENCY,
    opp_important           TEXT COLLATE NOCASE,
    opp_phase               TEXT COLLATE NOCASE,
    opp_private             INTEGER,
    opp_succeed_probability INTEGER,
    opp_type                TEXT COLLATE NOCASE,
    opp_industry            TEXT COLLATE NOCASE,
    opp_province            TEXT COLLATE NOCASE,
    opp_tag                 TEXT COLLATE NOCASE,
    opp_check               BOOLEAN NOT NULL DEFAULT 0,
    opp_my_check            BOOLEAN NOT NULL DEFAULT 0,
    opp_my_comments         TEXT COLLATE NOCASE DEFAULT ''
);
CREATE UNIQUE INDEX ux_opportunities_member_key ON opportunities (opp_e_email, opp_id);
CREATE INDEX ix_opportunities_create_date ON opportunities (opp_create_date);
CREATE INDEX ix_opportunities_die_date ON opportunities (opp_die_date);
CREATE INDEX ix_opportunities_marked ON opportunities (opp_check) WHERE opp_check <> 0;

CREATE TABLE accounts (
    acc_team_id             INTEGER PRIMARY KEY AUTOINCREMENT,
    acc_e_email             TEXT COLLATE NOCASE NOT NULL,
    acc_id                  INTEGER NOT NULL,
    acc_e_name              TEXT COLLATE NOCASE,
    acc_name                TEXT COLLATE NOCASE,
    acc_description         TEXT COLLATE NOCASE,
    acc_create_date         DATETIME,
    acc_recent_contact_date DATETIME,
    acc_important           TEXT COLLATE NOCASE,
    acc_type                TEXT COLLATE NOCASE,
    acc_industry            TEXT COLLATE NOCASE,
    acc_relation            TEXT COLLATE NOCASE,
    acc_address             TEXT COLLATE NOCASE,
    acc_postcode            TEXT COLLATE NOCASE,
    acc_province            TEXT COLLATE NOCASE,
    acc_telephone           TEXT COLLATE NOCASE,
    acc_fax                 TEXT COLLATE NOCASE,
    acc_website             TEXT COLLATE NOCASE,
    acc_private             INTEGER,
    acc_tag                 TEXT COLLATE NOCASE,
    acc_check               BOOLEAN NOT NULL DEFAULT 0,
    acc_my_check            BOOLEAN NOT NULL DEFAULT 0,
    acc_my_comments         TEXT COLLATE NOCASE DEFAULT ''
);
CREATE UNIQUE INDEX ux_accounts_member_key ON accounts (acc_e_email, acc_id);
CREATE INDEX ix_accounts_create_date ON accounts (acc_create_date);
-- The member key again with the whole number first, for joins from link tables (see
-- ix_accounts_tasks_task).
CREATE UNIQUE INDEX ux_accounts_id_member ON accounts (acc_id, acc_e_email);
CREATE INDEX ix_accounts_marked ON accounts (acc_check) WHERE acc_check <> 0;

CREATE TABLE contacts (
    con_team_id             INTEGER PRIMARY KEY AUTOINCREMENT,
    con_e_email             TEXT COLLATE NOCASE NOT NULL,
    con_id                  INTEGER NOT NULL,
    con_e_name              TEXT COLLATE NOCASE,
    con_firstname           TEXT COLLATE NOCASE,
    con_lastname            TEXT COLLATE NOCASE,
    con_nickname            TEXT COLLATE NOCASE,
    con_title               TEXT COLLATE NOCASE,
    con_description         TEXT COLLATE NOCASE,
    con_department_title    TEXT COLLATE NOCASE,
    con_telephone           TEXT COLLATE NOCASE,
    con_telephone2          TEXT COLLATE NOCASE,
    con_telephone3          TEXT COLLATE NOCASE,
    con_mobile              TEXT COLLATE NOCASE,
    con_mobile2             TEXT COLLATE NOCASE,
    con_mobile3             TEXT COLLATE NOCASE,
    con_fax                 TEXT COLLATE NOCASE,
    con_fax2                TEXT COLLATE NOCASE,
    con_fax3                TEXT COLLATE NOCASE,
    con_email               TEXT COLLATE NOCASE,
    con_email2              TEXT COLLATE NOCASE,
    con_email3              TEXT COLLATE NOCASE,
    con_address_family      TEXT COLLATE NOCASE,
    con_postcode_family     TEXT COLLATE NOCASE,
    con_im                  TEXT COLLATE NOCASE,
    con_im2                 TEXT COLLATE NOCASE,
    con_im3                 TEXT COLLATE NOCASE,
    con_website             TEXT COLLATE NOCASE,
    con_province            TEXT COLLATE NOCASE,
    con_important           TEXT COLLATE NOCASE,
    con_relation            TEXT COLLATE NOCASE,
    con_create_date         DATETIME,
    con_recent_contact_date DATETIME,
    con_birthday            DATETIME,
    con_private             INTEGER,
    con_tag                 TEXT COLLATE NOCASE,
    con_check               BOOLEAN NOT NULL DEFAULT 0,
    con_my_check            BOOLEAN NOT NULL DEFAULT 0,
    con_my_comments         TEXT COLLATE NOCASE DEFAULT '',
    con_sendmail            INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_contacts_member_key ON contacts (con_e_email, con_id);
CREATE INDEX ix_contacts_create_date ON contacts (con_create_date);
CREATE INDEX ix_contacts_marked ON contacts (con_check) WHERE con_check <> 0;

CREATE TABLE tasks (
    tas_team_id             INTEGER PRIMARY KEY AUTOINCREMENT,
    tas_e_email             TEXT COLLATE NOCASE NOT NULL,
    tas_id                  INTEGER NOT NULL,
    tas_e_name              TEXT COLLATE NOCASE,
    tas_subject             TEXT COLLATE NOCASE,
    tas_date                DATETIME,
    tas_time                DATETIME,
    tas_type                TEXT COLLATE NOCASE,
    tas_important           TEXT COLLATE NOCASE,
    tas_tag                 TEXT COLLATE NOCASE,
    tas_outlay              CURRENCY,
    tas_private             INTEGER,
    tas_remind              INTEGER,
    tas_closed              INTEGER,
    tas_again               INTEGER,
    tas_cycle               INTEGER,
    tas_closedate           DATETIME,
    tas_create_date         DATETIME,
    tas_recent_contact_date DATETIME,
    tas_description         TEXT COLLATE NOCASE,
    tas_last_remind_date    DATETIME,
    tas_check               BOOLEAN NOT NULL DEFAULT 0,
    tas_my_check            BOOLEAN NOT NULL DEFAULT 0,
    tas_my_comments         TEXT COLLATE NOCASE DEFAULT ''
);
CREATE UNIQUE INDEX ux_tasks_member_key ON tasks (tas_e_email, tas_id);
-- Date first for the date ranges of schedule pages and follow-up statistics; the member key
-- with it covers the follow-up joins, which then never read the table itself.
CREATE INDEX ix_tasks_date ON tasks (tas_date, tas_id, tas_e_email);
CREATE INDEX ix_tasks_marked ON tasks (tas_check) WHERE tas_check <> 0;

CREATE TABLE documents (
    doc_team_id             INTEGER PRIMARY KEY AUTOINCREMENT,
    doc_e_email             TEXT COLLATE NOCASE NOT NULL,
    doc_id                  INTEGER NOT NULL,
    doc_e_name              TEXT COLLATE NOCASE,
    doc_name                TEXT COLLATE NOCASE,
    doc_path                TEXT COLLATE NOCASE,
    doc_description         TEXT COLLATE NOCASE,
    doc_create_date         DATETIME,
    doc_type                TEXT COLLATE NOCASE,
    doc_tag                 TEXT COLLATE NOCASE,
    doc_recentedit_date     DATETIME,
    doc_check               BOOLEAN NOT NULL DEFAULT 0,
    doc_my_check            BOOLEAN NOT NULL DEFAULT 0,
    doc_my_comments         TEXT COLLATE NOCASE DEFAULT ''
);
CREATE UNIQUE INDEX ux_documents_member_key ON documents (doc_e_email, doc_id);
CREATE INDEX ix_documents_create_date ON documents (doc_create_date);
CREATE INDEX ix_documents_marked ON documents (doc_check) WHERE doc_check <> 0;

-- ---------------------------------------------------------------------------------------------
-- Link tables: first id, second id and (in three tables) a role, under the member's e-mail.
-- The unique key serves lookups from the first record, the second index (also covering) those
-- from the second.
-- ---------------------------------------------------------------------------------------------

CREATE TABLE accounts_contacts (
    link_id INTEGER PRIMARY KEY,
    e_email TEXT COLLATE NOCASE NOT NULL,
    acc_id1 INTEGER NOT NULL DEFAULT 0,
    con_id1 INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ux_accounts_contacts_link ON accounts_contacts (e_email, acc_id1, con_id1);
CREATE INDEX ix_accounts_contacts_second ON accounts_contacts (e_email, con_id1, acc_id1);

CREATE TABLE accounts_documents (
    link_id INTEGER PRIMARY KEY,
    e_email TEXT COLLATE NOCASE NOT NULL,
    acc_id1 INTEGER NOT NULL DEFAULT 0,
    doc_id1 INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ux_accounts_documents_link ON accounts_documents (e_email, acc_id1, doc_id1);
CREATE INDEX ix_accounts_documents_second ON accounts_documents (e_email, doc_id1, acc_id1);

CREATE TABLE accounts_tasks (
    link_id INTEGER PRIMARY KEY,
    e_email TEXT COLLATE NOCASE NOT NULL,
    acc_id1 INTEGER NOT NULL DEFAULT 0,
    tas_id1 INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ux_accounts_tasks_link ON accounts_tasks (e_email, acc_id1, tas_id1);
CREATE INDEX ix_accounts_tasks_second ON accounts_tasks (e_email, tas_id1, acc_id1);
-- The follow-up statistics join schedule items to their accounts: with the whole number first a
-- lookup mostly compares numbers, not e-mail addresses without regard to case.
CREATE INDEX ix_accounts_tasks_task ON accounts_tasks (tas_id1, e_email, acc_id1);

CREATE TABLE contacts_contacts (
    link_id      INTEGER PRIMARY KEY,
    e_email      TEXT COLLATE NOCASE NOT NULL,
    con_id1      INTEGER NOT NULL DEFAULT 0,
    con_id2      INTEGER NOT NULL DEFAULT 0,
    con_relation TEXT COLLATE NOCASE DEFAULT ''
);
CREATE UNIQUE INDEX ux_contacts_contacts_link ON contacts_contacts (e_email, con_id1, con_id2);
CREATE INDEX ix_contacts_contacts_second ON contacts_contacts (e_email, con_id2, con_id1);

CREATE TABLE contacts_documents (
    link_id INTEGER PRIMARY KEY,
    e_email TEXT COLLATE NOCASE NOT NULL,
    con_id1 INTEGER NOT NULL DEFAULT 0,
    doc_id1 INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ux_contacts_documents_link ON contacts_documents (e_email, con_id1, doc_id1);
CREATE INDEX ix_contacts_documents_second ON contacts_documents (e_email, doc_id1, con_id1);

CREATE TABLE contacts_tasks (
    link_id INTEGER PRIMARY KEY,
    e_email TEXT COLLATE NOCASE NOT NULL,
    con_id1 INTEGER NOT NULL DEFAULT 0,
    tas_id1 INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ux_contacts_tasks_link ON contacts_tasks (e_email, con_id1, tas_id1);
CREATE INDEX ix_contacts_tasks_second ON contacts_tasks (e_email, tas_id1, con_id1);

CREATE TABLE opportunities_documents (
    link_id INTEGER PRIMARY KEY,
    e_email TEXT COLLATE NOCASE NOT NULL,
    opp_id1 INTEGER NOT NULL DEFAULT 0,
    doc_id1 INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ux_opportunities_documents_link
    ON opportunities_documents (e_email, opp_id1, doc_id1);
CREATE INDEX ix_opportunities_documents_second
    ON opportunities_documents (e_email, doc_id1, opp_id1);

CREATE TABLE opportunities_tasks (
    link_id INTEGER PRIMARY KEY,
    e_email TEXT COLLATE NOCASE NOT NULL,
    opp_id1 INTEGER NOT NULL DEFAULT 0,
    tas_id1 INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ux_opportunities_tasks_link ON opportunities_tasks (e_email, opp_id1, tas_id1);
CREATE INDEX ix_opportunities_tasks_second ON opportunities_tasks (e_email, tas_id1, opp_id1);

CREATE TABLE tasks_documents (
    link_id INTEGER PRIMARY KEY,
    e_email TEXT COLLATE NOCASE NOT NULL,
    tas_id1 INTEGER NOT NULL DEFAULT 0,
    doc_id1 INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ux_tasks_documents_link ON tasks_documents (e_email, tas_id1, doc_id1);
CREATE INDEX ix_tasks_documents_second ON tasks_documents (e_email, doc_id1, tas_id1);

CREATE TABLE opportunities_accounts (
    link_id         INTEGER PRIMARY KEY,
    e_email         TEXT COLLATE NOCASE NOT NULL,
    opp_id1         INTEGER NOT NULL DEFAULT 0,
    acc_id1         INTEGER NOT NULL DEFAULT 0,
    acc_part_in_opp TEXT COLLATE NOCASE DEFAULT ''
);
CREATE UNIQUE INDEX ux_opportunities_accounts_link
    ON opportunities_accounts (e_email, opp_id1, acc_id1);
CREATE INDEX ix_opportunities_accounts_second ON opportunities_accounts (e_email, acc_id1, opp_id1);

CREATE TABLE opportunities_contacts (
    link_id         INTEGER PRIMARY KEY,
    e_email         TEXT COLLATE NOCASE NOT NULL,
    opp_id1         INTEGER NOT NULL DEFAULT 0,
    con_id1         INTEGER NOT NULL DEFAULT 0,
    con_part_in_opp TEXT COLLATE NOCASE DEFAULT ''
);
CREATE UNIQUE INDEX ux_opportunities_contacts_link
    ON opportunities_contacts (e_email, opp_id1, con_id1);
CREATE INDEX ix_opportunities_contacts_second ON opportunities_contacts (e_email, con_id1, opp_id1);

-- ---------------------------------------------------------------------------------------------
-- Settings tables
-- ---------------------------------------------------------------------------------------------

-- Program settings, one row per (set_type, set_key); the program only updates rows.
CREATE TABLE setting (
    set_id          INTEGER PRIMARY KEY,
    set_type        TEXT COLLATE NOCASE NOT NULL,
    set_key         TEXT COLLATE NOCASE NOT NULL,
    set_name        TEXT COLLATE NOCASE,
    set_visible     TEXT COLLATE NOCASE,
    set_value       TEXT COLLATE NOCASE,
    set_description TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX ux_setting_key ON setting (set_type, set_key);

-- Toolbar items (object_type 1) and related-record tabs (object_type 2). No column may be Null.
CREATE TABLE interface (
    interface_id       INTEGER PRIMARY KEY,
    app_type           INTEGER NOT NULL DEFAULT 0,
    object_type        INTEGER NOT NULL,
    object_name        TEXT COLLATE NOCASE NOT NULL,
    object_description TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    object_visible     INTEGER NOT NULL DEFAULT 1,
    object_index       INTEGER NOT NULL DEFAULT 0,
    object_edittype    INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ux_interface_name ON interface (app_type, object_type, object_name);
CREATE INDEX ix_interface_index ON interface (app_type, object_type, object_index);

-- List-column settings, one row per kind (1 opp, 2 acc, 3 con, 4 tas, 5 doc) and column name.
-- fie_index orders a kind's columns; it is renumbered row by row, so it is not declared unique.
CREATE TABLE fields (
    fie_id          INTEGER PRIMARY KEY,
    fie_type        INTEGER NOT NULL,
    fie_name        TEXT COLLATE NOCASE NOT NULL,
    fie_description TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    fie_index       INTEGER NOT NULL,
    fie_visible     BOOLEAN NOT NULL DEFAULT 1,
    fie_width       INTEGER NOT NULL DEFAULT 80
);
CREATE UNIQUE INDEX ux_fields_name ON fields (fie_type, fie_name);
CREATE INDEX ix_fields_index ON fields (fie_type, fie_index);

-- Pick lists: one row per choice; a list is the rows of one (opt_object, opt_name) pair, matched
-- without regard to case. Equal choices may repeat; the probability list keeps insertion order.
CREATE TABLE options (
    opt_id          INTEGER PRIMARY KEY AUTOINCREMENT,
    opt_description TEXT COLLATE NOCASE,
    opt_object      TEXT COLLATE NOCASE NOT NULL,
    opt_name        TEXT COLLATE NOCASE NOT NULL
);
CREATE INDEX ix_options_list ON options (opt_object, opt_name);

-- ---------------------------------------------------------------------------------------------
-- Saved queries
-- ---------------------------------------------------------------------------------------------

-- One row per contact with the columns of its account. A contact linked to several accounts
-- takes, of the linked accounts that exist, the one with the lowest member id; a contact without
-- one carries Null account columns.
CREATE VIEW que_contacts_accounts AS
SELECT c.*,
       a.acc_team_id,
       a.acc_id,
       a.acc_name,
       a.acc_address,
       a.acc_postcode,
       a.acc_website,
       a.acc_type,
       a.acc_industry,
       a.acc_province,
       a.acc_telephone,
       a.acc_fax
FROM contacts AS c
LEFT JOIN accounts AS a
       ON a.acc_team_id = (SELECT a1.acc_team_id
                           FROM accounts_contacts AS l
                           JOIN accounts AS a1
                             ON a1.acc_e_email = l.e_email AND a1.acc_id = l.acc_id1
                           WHERE l.e_email = c.con_e_email AND l.con_id1 = c.con_id
                           ORDER BY l.acc_id1
                           LIMIT 1);

-- One row per contact and linked schedule item.
CREATE VIEW que_contacts_tasks AS
SELECT c.con_team_id,
       c.con_id,
       c.con_e_email,
       c.con_e_name,
       c.con_lastname,
       t.tas_team_id,
       t.tas_id,
       t.tas_e_email,
       t.tas_subject,
       t.tas_date,
       t.tas_time,
       t.tas_outlay,
       t.tas_closed,
       t.tas_again,
       t.tas_cycle,
       t.tas_closedate,
       t.tas_check
FROM contacts AS c
JOIN contacts_tasks AS l ON l.e_email = c.con_e_email AND l.con_id1 = c.con_id
JOIN tasks AS t ON t.tas_e_email = l.e_email AND t.tas_id = l.tas_id1;

-- One row per account and linked schedule item.
CREATE VIEW que_accounts_tasks AS
SELECT a.acc_team_id,
       a.acc_id,
       a.acc_e_email,
       a.acc_e_name,
       a.acc_name,
       t.tas_team_id,
       t.tas_id,
       t.tas_e_email,
       t.tas_subject,
       t.tas_date,
       t.tas_time,
       t.tas_outlay,
       t.tas_closed,
       t.tas_again,
       t.tas_cycle,
       t.tas_closedate,
       t.tas_check
FROM accounts AS a
JOIN accounts_tasks AS l ON l.e_email = a.acc_e_email AND l.acc_id1 = a.acc_id
JOIN tasks AS t ON t.tas_e_email = l.e_email AND t.tas_id = l.tas_id1;

-- One row per opportunity and linked schedule item.
CREATE VIEW que_opportunities_tasks AS
SELECT o.opp_team_id,
       o.opp_id,
       o.opp_e_email,
       o.opp_e_name,
       o.opp_subject,
       t.tas_team_id,
       t.tas_id,
       t.tas_e_email,
       t.tas_subject,
       t.tas_date,
       t.tas_time,
       t.tas_outlay,
       t.tas_closed,
       t.tas_again,
       t.tas_cycle,
       t.tas_closedate,
       t.tas_check
FROM opportunities AS o
JOIN opportunities_tasks AS l ON l.e_email = o.opp_e_email AND l.opp_id1 = o.opp_id
JOIN tasks AS t ON t.tas_e_email = l.e_email AND t.tas_id = l.tas_id1;

-- One row per account and linked opportunity.
CREATE VIEW que_opp_acc AS
SELECT a.acc_team_id,
       a.acc_id,
       a.acc_e_email,
       a.acc_e_name,
       a.acc_name,
       o.opp_team_id,
       o.opp_id,
       o.opp_e_email,
       o.opp_subject,
       l.acc_part_in_opp
FROM accounts AS a
JOIN opportunities_accounts AS l ON l.e_email = a.acc_e_email AND l.acc_id1 = a.acc_id
JOIN opportunities AS o ON o.opp_e_email = l.e_email AND o.opp_id = l.opp_id1;

-- One row per contact and linked opportunity.
CREATE VIEW que_opp_con AS
SELECT c.con_team_id,
       c.con_id,
       c.con_e_email,
       c.con_e_name,
       c.con_lastname,
       o.opp_team_id,
       o.opp_id,
       o.opp_e_email,
       o.opp_subject,
       l.con_part_in_opp
FROM contacts AS c
JOIN opportunities_contacts AS l ON l.e_email = c.con_e_email AND l.con_id1 = c.con_id
JOIN opportunities AS o ON o.opp_e_email = l.e_email AND o.opp_id = l.opp_id1;

COMMIT;
