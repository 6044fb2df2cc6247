#pragma once

// Every page's number. A page is shown by its number (G_VIEW), the history keeps it, and the
// page table (pagetable.cpp) lists for each which form shows it. A record kind has a detail
// page, a page of every record and a page for each of its statistics.
namespace page {

inline constexpr int Home = 1;

inline constexpr int OppDetail = 2;
inline constexpr int OppAll = 3;
inline constexpr int OppByImportance = 4;
inline constexpr int OppByType = 5;
inline constexpr int OppByProbability = 6;
inline constexpr int OppByIndustry = 7;
inline constexpr int OppByProvince = 8;
inline constexpr int OppByPhase = 9;
inline constexpr int OppByTag = 10;

inline constexpr int AccDetail = 11;
inline constexpr int AccAll = 12;
inline constexpr int AccByImportance = 13;
inline constexpr int AccByOpportunity = 14;
inline constexpr int AccByRelation = 15;
inline constexpr int AccByIndustry = 16;
inline constexpr int AccByProvince = 17;
inline constexpr int AccByType = 18;
inline constexpr int AccByTag = 20;

inline constexpr int ConDetail = 21;
inline constexpr int ConAll = 22;
inline constexpr int ConByImportance = 23;
inline constexpr int ConByOpportunity = 24;
inline constexpr int ConByRelation = 25;
inline constexpr int ConByIndustry = 26;
inline constexpr int ConByProvince = 27;
inline constexpr int ConByAccountType = 28;
inline constexpr int ConByTag = 30;

inline constexpr int ScheduleDetail = 31;
inline constexpr int ScheduleDay = 32;
inline constexpr int ScheduleWeek = 33;
inline constexpr int ScheduleMonth = 34;

inline constexpr int DocDetail = 39;
inline constexpr int DocAll = 40;
inline constexpr int DocByTag = 41;

inline constexpr int Settings = 42;
inline constexpr int Mail = 43;
inline constexpr int DataIO = 44;

// The time statistics: records added, followed up or ended by day, week and month, each run of
// three in that order.
inline constexpr int OppAddedByDay = 45;
inline constexpr int OppAddedByWeek = 46;
inline constexpr int OppAddedByMonth = 47;
inline constexpr int OppFollowedByDay = 48;
inline constexpr int OppFollowedByWeek = 49;
inline constexpr int OppFollowedByMonth = 50;
inline constexpr int OppEndedByDay = 51;
inline constexpr int OppEndedByWeek = 52;
inline constexpr int OppEndedByMonth = 53;
inline constexpr int AccAddedByDay = 54;
inline constexpr int AccAddedByWeek = 55;
inline constexpr int AccAddedByMonth = 56;
inline constexpr int AccFollowedByDay = 57;
inline constexpr int AccFollowedByWeek = 58;
inline constexpr int AccFollowedByMonth = 59;
inline constexpr int ConAddedByDay = 60;
inline constexpr int ConAddedByWeek = 61;
inline constexpr int ConAddedByMonth = 62;
inline constexpr int ConFollowedByDay = 63;
inline constexpr int ConFollowedByWeek = 64;
inline constexpr int ConFollowedByMonth = 65;

} // namespace page
