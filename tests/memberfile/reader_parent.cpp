// The program whose death the member-file lifetime test stages (a program of its own, not a
// test): reader_parent READER FILE starts the reader on FILE, a pipe nobody writes to, so that
// the reader waits until it is ended. The member-file password comes on the standard input.

#include "platform/memberfile/memberfilereader.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    QTextStream in(stdin);
    const QString password = in.readLine();
    MemberFileReader reader(QString::fromLocal8Bit(argv[1]));
    reader.read(QString::fromLocal8Bit(argv[2]), password, {QStringLiteral("setting")});
    return 0;
}
