#pragma once

// The steps of the file watch where a test may act (see file_watch::setOnStep): apart from
// filewatch.h, so that the watch's own pieces see them without its public header.
namespace file_watch {

// Where a test may act while the program writes a watched file: before each write that the watch
// checks, after it (before the look that records it), after each sync of the file (the end of a
// fold), and when a look has read the log's header and not yet its frames.
enum class Step { BeforeWrite, AfterWrite, AfterSync, BeforeLogFrames };

} // namespace file_watch
