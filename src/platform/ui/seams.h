#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

class QDialog;
class QFileDialog;
class QMessageBox;
class QWidget;

// Seams between the program and the person at the screen: modal dialogs, the clock and the
// desktop's opener of addresses. The program uses the real ones; a test installs fakes so that a
// widget test needs no person and a fixed "today".
namespace ui {

enum class Icon { None, Information, Question, Warning, Critical };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual Answer message(QWidget* parent, const QString& text, const QString& title, Icon icon,
                           Buttons buttons) = 0;
    // An empty result means the user cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    // Runs one of the program's own modal dialogs and returns its result code.
    virtual int exec(QDialog* dialog) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Hands `url` to the desktop: empty when a program took it, else why nothing could open it,
    // in words the user can read and act on.
    virtual QString open(const QUrl& url) = 0;
};

// The seams in use; setting nullptr restores the real one.
Dialogs& dialogs();
void setDialogs(Dialogs* d);
const Clock& clock();
void setClock(const Clock* c);
UrlOpener& urlOpener();
void setUrlOpener(UrlOpener* o);

// The program's usual message box, titled "Varnel提示".
QString defaultTitle();
Answer message(const QString& text, Icon icon = Icon::Information, Buttons buttons = Buttons::Ok,
               const QString& title = defaultTitle(), QWidget* parent = nullptr);

// Widens a message box, once its texts, icon and buttons are set, so that a window manager's
// title bar shows its whole title beside the bar's own buttons.
void fitTitle(QMessageBox& box);

// Writes the sizes and dates of a file dialog's list in the default locale, as the rest of the
// dialog speaks (Qt writes them in the machine's locale).
void localiseFileColumns(QFileDialog& dialog);

// Widens a file dialog's size, type and date columns to what their texts need in the font in use,
// and the dialog with them (Qt measures them on short English samples and cuts Chinese dates and
// sizes with "…"), once the dialog shows and again whenever its list changes. A column the user
// made wider stays so.
void fitFileColumns(QFileDialog& dialog);

// Sizes in the layout tables are twips; 15 twips make one pixel.
constexpr int twips(int t) {
    return (t >= 0 ? t + 7 : t - 7) / 15;
}

} // namespace ui
