// Writes generated member report files for trying the program by hand:
//   varnel-sample-members DIR [MEMBERS=2] [RECORDS=2000]
// gives DIR/member0.vnr3 ... with the default member-file password.
#include "support/membergen.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

// Exits with 2 when the arguments are refused and with 1 when generating or saving throws. Files
// saved before the exception stay in DIR.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: varnel-sample-members DIR [MEMBERS=2] [RECORDS=2000]\n");
        return 2;
    }
    const QString dir = args.at(1);
    // toInt gives 0 for text that is not a number, so a mistyped count is refused below rather
    // than replaced by the default.
    const int members = args.size() > 2 ? args.at(2).toInt() : 2;
    const int records = args.size() > 3 ? args.at(3).toInt() : 2000;
    // mkpath comes last, so refused counts leave no directory behind. It also succeeds when DIR
    // exists already.
    if (members < 1 || records < 20 || !QDir().mkpath(dir)) {
        std::fprintf(stderr, "varnel-sample-members: bad arguments\n");
        return 2;
    }
    try {
        for (int i = 0; i < members; ++i) {
            const QString path = QDir(dir).filePath(QStringLiteral("member%1.vnr3").arg(i));
            membergen::generateMember(i, membergen::sizesFor(records)).saveVnr3(path);
            std::printf("%s\n", qPrintable(path));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "varnel-sample-members: %s\n", e.what());
        return 1;
    }
    return 0;
}
