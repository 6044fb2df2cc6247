#include "platform/ui/seams.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// A short message under the program's title was drawn so narrow that the window manager cut the
// title to "Va... 示".
TEST(MessageBox, IsWideEnoughForItsTitleBesideTheTitleBarButtons) {
    QMessageBox box;
    box.setWindowTitle(ui::defaultTitle());
    box.setText(QStringLiteral("数据导入完成!"));
    box.setIcon(QMessageBox::Information);
    box.setStandardButtons(QMessageBox::Ok);
    ui::fitTitle(box);
    box.show();
    EXPECT_GE(box.width(), box.fontMetrics().horizontalAdvance(box.windowTitle()) + 150);
    box.hide();
}

// At Qt's own widths a Chinese file list showed "196…KiB", "JE…据库" and "2026/1… 21:28".
TEST(FileDialog, ShowsSizesTypesAndDatesWhole) {
    const QLocale machine;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QTemporaryDir dir;
    // Qt keeps a file dialog's column widths in the user's settings: this dialog starts from its
    // own, whatever an earlier dialog left.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("子文件夹")));
    for (const char* name : {"a.vnr3", "b.csv"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A member file's first bytes: its type is the Jet database's.
        file.write(QByteArray("\0\1\0\0Standard Jet DB", 19).leftJustified(200704, '\0'));
    }

    QFileDialog dialog(nullptr, QString(), dir.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    ui::localiseFileColumns(dialog);
    ui::fitFileColumns(dialog);
    dialog.show();
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel* list = view->model();
    const auto listed = [&] {
        const int rows = list->rowCount(view->rootIndex());
        for (int r = 0; r < rows; ++r)
            if (list->index(r, 2, view->rootIndex()).data().toString().isEmpty())
                return false;
        return rows == 3;
    };
    for (QDeadlineTimer deadline(10000); !deadline.hasExpired() && !listed();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(listed());
    QCoreApplication::processEvents();

    const QAbstractItemView& items = *view;
    for (int column : {1, 2, 3})
        EXPECT_LE(items.sizeHintForColumn(column), view->header()->sectionSize(column))
            << "column " << column;
    EXPECT_LE(view->header()->length(), view->viewport()->width()); // no column off the list
    dialog.hide();
    QLocale::setDefault(machine);
}

} // namespace
