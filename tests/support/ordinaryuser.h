#pragma once

// Checks of read-only files and folders need an ordinary user: root writes any file whatever
// its mode. Run as root (as the build machines run the tests), such a test runs again in a copy
// of its test program under an ordinary user (`tester`, else `nobody`), with a temporary folder
// of that user's own, and its result is taken over.
//
//     TEST_F(Suite, Name) {
//         if (!ordinary_user::Is())
//             return ordinary_user::RunAsOne();
//         ...
//     }
namespace ordinary_user {

// Whether this process runs as an ordinary user, whom file modes bind.
bool Is();
// Runs the current test in a copy of the test program under an ordinary user and takes over its
// result; skips the test where no such user exists.
void RunAsOne();

} // namespace ordinary_user
