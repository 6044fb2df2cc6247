#pragma once

#include <memory>
#include <unicode/ubrk.h>

namespace text {

// An ICU break iterator, closed when it goes.
struct BreakIteratorClose {
    void operator()(UBreakIterator* it) const { ubrk_close(it); }
};
using BreakIterator = std::unique_ptr<UBreakIterator, BreakIteratorClose>;

} // namespace text
