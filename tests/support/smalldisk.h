#pragma once

#include <QString>

// A small disk that a test can fill, for what the program says and keeps when the disk is full.
// The test runs again in a copy of its test program inside a user and mount namespace of its own
// (`unshare -Urm`), where it may mount a tmpfs of 8 MiB over a folder of its own: nothing outside
// the copy sees the mount, and it ends with the copy. Where such namespaces are not allowed, the
// test is skipped.
//
//     TEST_F(Suite, Name) {
//         if (!small_disk::Inside())
//             return small_disk::RunInside();
//         small_disk::Mount(folder);
//         small_disk::Fill(folder);
//         ...
//     }
namespace small_disk {

// Whether this process is the copy inside the namespace.
bool Inside();
// Runs the current test in the copy and takes over its result.
void RunInside();

// Mounts a tmpfs of 8 MiB over `folder`, holding copies of the files that were in it; read-only
// when asked. Only inside the copy.
void Mount(const QString& folder, bool readOnly = false);
// Fills the disk holding `folder` until not one more byte fits, and gives the room back.
void Fill(const QString& folder);
void Free(const QString& folder);

} // namespace small_disk
