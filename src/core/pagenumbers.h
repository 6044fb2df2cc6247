#pragma once

// Names of the page numbers that code compares or switches on. The pages themselves, and the
// number ranges of the kinds' list pages, are data in pagetable.cpp.
namespace page {

inline constexpr int ScheduleDetail = 31;
inline constexpr int ScheduleDay = 32;
inline constexpr int ScheduleWeek = 33;
inline constexpr int ScheduleMonth = 34;

} // namespace page
