#include "support/guardedmode.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

// The temporary files of a test program and of every process it starts go into one folder of its
// own, removed when the program ends: a child that ends with _exit or a signal (a death test, a
// process killed on purpose) removes nothing itself. A process started by a test program inherits
// the folder and leaves it to the program that made it.
constexpr char kScratch[] = "VARNEL_TEST_SCRATCH";

std::unique_ptr<QTemporaryDir> ownScratch() {
    if (qEnvironmentVariableIsSet(kScratch))
        return nullptr;
    auto scratch = std::make_unique<QTemporaryDir>();
    if (!scratch->isValid())
        return nullptr;
    // Entered, not listed, by the ordinary user whom some tests run a copy as, in a folder of
    // that user's own inside.
    ::chmod(QFile::encodeName(scratch->path()).constData(), 0711);
    qputenv(kScratch, QFile::encodeName(scratch->path()));
    qputenv("TMPDIR", QFile::encodeName(scratch->path()));
    return scratch;
}

} // namespace

// Widget tests need an application object; they run on the offscreen platform unless a display
// is asked for explicitly.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::unique_ptr<QTemporaryDir> scratch = ownScratch();
    guarded_mode::startUnguarded();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
