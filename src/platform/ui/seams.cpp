/*
 * Holds the real dialogs, clock and address opener, with one global pointer for each that decides
 * which object the program talks to. Callers reach the current object through dialogs(), clock()
 * and urlOpener(), and the setters swap the pointer, so replacing an object needs no change at the
 * call sites. The free message() goes through the same pointer. The rest adjusts Qt's own dialogs
 * before they run: a message box is widened for its title, and a file dialog first gets a proxy
 * model that rewrites its size and date cells, then a timer that fits the columns to those texts.
 */
#include "platform/ui/seams.h"

#include "platform/ui/desktopopener.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTimer>
#include <QTreeView>

namespace ui {
namespace {

// The size and date columns of a file dialog in the program's locale: Qt writes them in the
// machine's.
class LocalFileColumns final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only the displayed text of columns 1 and 3 is rewritten, straight from the file system
    // model's raw size and time. Other roles and columns pass through, and so does everything when
    // the source is not a QFileSystemModel.
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (files && role == Qt::DisplayRole && (index.column() == 1 || index.column() == 3)) {
            const QModelIndex source = mapToSource(index);
            if (index.column() == 3)
                return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
            // A folder falls through to the base class, so its size cell stays as Qt fills it
            // instead of showing a byte count.
            if (!files->isDir(source))
                return QLocale().formattedDataSize(files->size(source));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

class WidgetDialogs final : public Dialogs {
public:
    Answer message(QWidget* parent, const QString& text, const QString& title, Icon icon,
                   Buttons buttons) override {
        // Without a parent the box attaches to the active window, so it is modal to the window the
        // user is working in and opens over it.
        QMessageBox box(parent ? parent : QApplication::activeWindow());
        box.setWindowTitle(title);
        box.setText(text);
        switch (icon) {
        case Icon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case Icon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case Icon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case Icon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case Icon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        }
        switch (buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case Buttons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
        // This must follow setWindowTitle, because the title is what gets measured, and precede
        // exec, which blocks until the box closes.
        fitTitle(box);
        switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Ok:
            return Answer::Ok;
        default:
            // Escape or the title bar's close button.
            return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
        }
    }
    QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override {
        return fileName(parent, caption, dir, filter, QFileDialog::AcceptOpen);
    }
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override {
        return fileName(parent, caption, dir, filter, QFileDialog::AcceptSave);
    }
    int exec(QDialog* dialog) override { return dialog->exec(); }

private:
    static QString fileName(QWidget* parent, const QString& caption, const QString& dir,
                            const QString& filter, QFileDialog::AcceptMode mode) {
        QFileDialog dialog(parent, caption, dir, filter);
        dialog.setAcceptMode(mode);
        dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                           : QFileDialog::AnyFile);
        // The order matters: setProxyModel gives the list view another model, and fitFileColumns
        // connects to the model the view has at that moment. The other way round, changes in the
        // list would no longer trigger a refit.
        localiseFileColumns(dialog);
        fitFileColumns(dialog);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        // value(0) yields an empty string for an empty list, where indexing would be out of range.
        return dialog.selectedFiles().value(0);
    }
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override {
        // Local wall-clock time without a zone, the way stored dates are kept.
        const QDateTime local = QDateTime::currentDateTime();
        // The local digits are kept and merely labelled UTC, with the milliseconds dropped:
        // 14:05:09.730 on the wall becomes 14:05:09 UTC. Arithmetic on the result therefore never
        // meets a daylight-saving jump, but converting it to local time would shift it by the
        // zone's offset.
        return QDateTime(local.date(),
                         QTime(local.time().hour(), local.time().minute(), local.time().second()),
                         Qt::UTC);
    }
};

WidgetDialogs g_widgetDialogs;
SystemClock g_systemClock;
DesktopOpener g_desktopOpener;
// These pointers own nothing. An object installed through a setter has to outlive its use, so
// whoever installs it must set another one or nullptr before destroying it.
Dialogs* g_dialogs = &g_widgetDialogs;
const Clock* g_clock = &g_systemClock;
UrlOpener* g_opener = &g_desktopOpener;

} // namespace

void localiseFileColumns(QFileDialog& dialog) {
    dialog.setProxyModel(new LocalFileColumns(&dialog));
}

namespace {
// The values are QFileSystemModel's column numbers, so the order is fixed; LocalFileColumns tests
// the same size and date columns as 1 and 3.
enum FileColumn { kName, kSize, kType, kDate };

// What a column of the file list needs: its widest text shown, or `sample` when wider (a text the
// folder may not hold yet), and the header's caption.
int columnNeed(const QTreeView& view, int column, const QString& sample = QString()) {
    // QTreeView hides its override; the item view's own is the same call.
    const QAbstractItemView& items = view;
    // For a list without rows sizeHintForColumn gives -1, and the header's hint then decides.
    int need = std::max(items.sizeHintForColumn(column), view.header()->sectionSizeHint(column));
    if (!sample.isEmpty()) {
        // A cell's text sits between the item's margins, as in sizeHintForColumn.
        const int margins = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        need = std::max(need, view.fontMetrics().horizontalAdvance(sample) + margins);
    }
    return need;
}

// Widens the columns first and measures afterwards, since the header's length must already include
// the new widths when the dialog's own growth is worked out.
void fitColumns(QFileDialog& dialog, QTreeView& view) {
    const QLocale locale;
    QHeaderView* header = view.header();
    // The sample lies just above 1023 units of 1024 × 1024 bytes, so it has four digits before the
    // decimals, the longest number a unit reaches before the next one takes over.
    const int size =
        columnNeed(view, kSize, locale.formattedDataSize(Q_INT64_C(1023) * 1024 * 1024 + 1013));
    const int type = columnNeed(view, kType);
    // Month, day, hour, minute and second all have two digits in the sample, so formats without
    // leading zeros are measured at their longest.
    const int date = columnNeed(
        view, kDate,
        locale.toString(QDateTime(QDate(2028, 12, 28), QTime(23, 59, 59)), QLocale::ShortFormat));
    // Sections are only ever enlarged, so repeated refits cannot undo a width the user dragged
    // wider.
    for (const auto& [column, need] : {std::pair{kSize, size}, {kType, type}, {kDate, date}})
        if (header->sectionSize(column) < need)
            header->resizeSection(column, need);
    // The dialog grows until the list holds every column beside a vertical scroll bar.
    const int missing = header->length() - (view.maximumViewportSize().width() -
                                            view.verticalScrollBar()->sizeHint().width());
    // With columns totalling 620 pixels, a viewport of at most 560 and a scroll bar of 16, 620 -
    // (560 - 16) = 76 pixels are missing, and a dialog 700 wide grows to 776. The bar is
    // subtracted even while hidden, because maximumViewportSize ignores scroll bars.
    if (missing <= 0)
        return;
    int width = dialog.width() + missing;
    // On a narrow screen the dialog stops at the usable width, and the list scrolls sideways for
    // the rest.
    if (const QScreen* screen = dialog.screen())
        width = std::min(width, screen->availableGeometry().width());
    dialog.resize(width, dialog.height());
}
} // namespace

void fitFileColumns(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view || !view->model())
        return; // the desktop's own dialog
    // Once the dialog is shown and after each change of the list, when the list is laid out.
    auto* refit = new QTimer(&dialog);
    // A single-shot timer of 0 ms runs once control is back in the event loop, and starting it
    // again while it is pending only restarts it. A burst of model signals thus ends in one fit,
    // made after the view has handled them.
    refit->setSingleShot(true);
    refit->setInterval(0);
    QObject::connect(refit, &QTimer::timeout, &dialog,
                     [&dialog, view] { fitColumns(dialog, *view); });
    const QAbstractItemModel* list = view->model();
    const auto later = [refit] { refit->start(); };
    QObject::connect(list, &QAbstractItemModel::rowsInserted, refit, later);
    QObject::connect(list, &QAbstractItemModel::dataChanged, refit, later);
    QObject::connect(list, &QAbstractItemModel::layoutChanged, refit, later);
    QObject::connect(list, &QAbstractItemModel::modelReset, refit, later);
    // This first start is made before exec, so it fires inside the dialog's own event loop.
    refit->start();
}

Dialogs& dialogs() {
    return *g_dialogs;
}
void setDialogs(Dialogs* d) {
    g_dialogs = d ? d : &g_widgetDialogs;
}
const Clock& clock() {
    return *g_clock;
}
void setClock(const Clock* c) {
    g_clock = c ? c : &g_systemClock;
}
UrlOpener& urlOpener() {
    return *g_opener;
}
void setUrlOpener(UrlOpener* o) {
    g_opener = o ? o : &g_desktopOpener;
}

// QMessageBox computes its own fixed size from its layout, so a plain resize would not last. An
// empty spacer of zero height in a new last row, spanning all columns, makes the layout itself ask
// for the width: a title 240 pixels wide gives at least 390.
void fitTitle(QMessageBox& box) {
    // Qt allows 50 pixels beside the title; a title bar's icon and buttons take more.
    constexpr int kTitleBarExtras = 150;
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + kTitleBarExtras;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

QString defaultTitle() {
    return QStringLiteral("Varnel提示");
}

// The argument order differs from Dialogs::message, which takes the parent first and the title
// before the icon.
Answer message(const QString& text, Icon icon, Buttons buttons, const QString& title,
               QWidget* parent) {
    return dialogs().message(parent, text, title, icon, buttons);
}

} // namespace ui
