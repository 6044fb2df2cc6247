#pragma once

#include <QString>
#include <QUrl>

class QWidget;

// Addresses that pages hand to the desktop: web sites and e-mail addresses from record texts,
// web and map searches, and documents on this computer. Each is built here as a URL, never as a
// shell string, and refused with a reason the user can read when it is not safe to open.
namespace ui {

struct Address {
    QUrl url;        // valid when the address may be opened
    QString refusal; // why it is not opened, when it is not
    bool ok() const { return refusal.isEmpty() && url.isValid(); }
};

// A web site or e-mail address typed into a record: blanks at both ends are dropped; a text
// without a scheme is read as a web address ("http://" in front); of the texts that name a
// scheme only http, https and mailto are accepted. An e-mail address keeps the address alone (no
// "?subject=", "?attach=" ...), which must be a plain one (MailAddressRefusal).
Address WebAddress(const QString& text);

// Why mail must not go to `address`, or empty when it may. Only a plain address leaves the
// program, whichever way the mail goes (group mail, a comment's mail, a record's mail link): one
// "@"; before it letters, digits and . _ + - ' ! # $ * / = ^ ` { | } ~, not starting with "-" or
// "."; after it letters of any script, digits, "-" and "." with at least one dot. Anything else
// ("mailto:" with fields, "%", a second recipient after "," or ";", an option, a line break) could
// make the mail program read more than one address.
QString MailAddressRefusal(const QString& address);

// A new mail to an e-mail address typed into a record, with the program's own subject and body
// where given: blanks at both ends of the address are dropped, and what is left must be a plain
// address (MailAddressRefusal). The subject and body are the only query fields, each fully
// encoded so that no "&", "=" or "#" in them adds or cuts a field.
Address MailAddress(const QString& text, const QString& subject = {}, const QString& body = {});

// A search: the address prefix from the settings (a web or map search) followed by `words`,
// trimmed and percent-encoded as UTF-8, so that no word changes the address's structure. The
// prefix itself gets "http://" when it names no scheme and must be an http or https address.
Address SearchAddress(const QString& prefix, const QString& words);

// A document named by a path in a record: it opens only when the path, trimmed, names an
// existing file on this computer that is not a program (not executable). Members' records name
// their files by Windows paths ("D:\资料\报价单.doc", "\\server\share\a.doc"); such a path
// names a file on the member's own computer, and the refusal says so.
Address DocumentAddress(const QString& path);

// Whether `path` is a Windows drive or network path ("D:\a.doc", "d:/a.doc", "\\pc\a.doc").
bool IsWindowsPath(const QString& path);

// Opens a valid address through the desktop's opener; otherwise, or when the opener fails, tells
// the user what could not be opened and why. True when the opener opened it.
bool OpenAddress(const Address& address, QWidget* parent = nullptr);
// The same for an address of the program's own (its help pages, a file it wrote).
bool OpenAddress(const QUrl& url, QWidget* parent = nullptr);

} // namespace ui
