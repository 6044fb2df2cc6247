#include "platform/ui/seams.h"

#include <QMessageBox>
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

} // namespace
