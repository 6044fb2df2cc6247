/*
 * Starts the program: prepares the process and Qt, registers the page forms, lets `Main` decide
 * whether the window is loaded, and turns its result into the exit code.
 */
#include "app/registration.h"
#include "core/appsettings.h"
#include "core/startup.h"
#include "core/varnel_main.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv) {
    startup::fixHeapThresholds();
    QApplication app(argc, argv);
    // The data folder is named after the application: ~/.local/share/Varnel.
    QCoreApplication::setApplicationName(QStringLiteral("Varnel"));
    startup::installFontSubstitutes();
    startup::useChineseLocale();
    startup::installQtTranslations();
    RegisterPageForms();

    // Declared outside the lambda so that the window outlives `Main` and exists while `app.exec()`
    // runs; it stays null unless the lambda is called.
    std::unique_ptr<varnel_main> window;
    const StartResult result =
        Main(QCoreApplication::applicationDirPath(), startup::userDataFolder(),
             [&] { window = LoadMainWindow(DatabaseSettings()); });
    switch (result) {
    case StartResult::Run: {
        const int code = app.exec();
        TellWhatWasTakenAtEnd();
        return code;
    }
    case StartResult::NoLogin:
        return 0;
    case StartResult::NoDatabase:
        break;
    }
    return 1;
}
