#include "core/startup.h"

#include <QApplication>
#include <QLabel>
#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The data folder is named after the application: ~/.local/share/Varnel.
    QCoreApplication::setApplicationName(QStringLiteral("Varnel"));
    startup::installFontSubstitutes();

    std::unique_ptr<QWidget> window;
    const StartResult result =
        Main(QCoreApplication::applicationDirPath(), startup::userDataFolder(), [&] {
            // Stands in for the main window until it is built.
            auto* label = new QLabel(QStringLiteral("团队数据库已就绪。"));
            label->setObjectName(QStringLiteral("varnel_main"));
            label->setAlignment(Qt::AlignCenter);
            label->setWindowTitle(QStringLiteral("Varnel周报汇总软件"));
            label->resize(480, 240);
            label->show();
            window.reset(label);
        });
    switch (result) {
    case StartResult::Run:
        return app.exec();
    case StartResult::NoLogin:
        return 0;
    case StartResult::NoDatabase:
        break;
    }
    return 1;
}
