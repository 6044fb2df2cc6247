#include "support/guardedmode.h"

#include "platform/db/filemode.h"

#include <QByteArray>
#include <QtGlobal>

namespace guarded_mode {

namespace {

// Set while a test turns the guard on: the processes it starts inherit it.
constexpr char kGuarded[] = "VARNEL_TEST_GUARDED";

} // namespace

void startUnguarded() {
    file_mode::setGuarding(qEnvironmentVariableIsSet(kGuarded));
}

ForThisTest::ForThisTest() {
    file_mode::setGuarding(true);
    qputenv(kGuarded, QByteArrayLiteral("1"));
}

ForThisTest::~ForThisTest() {
    file_mode::setGuarding(false);
    qunsetenv(kGuarded);
}

} // namespace guarded_mode
