#pragma once

#include "support/memberfile.h"

#include <QString>
#include <cstdint>

// Large member report files with repeatable random content, for benchmarks: the import's own,
// and the page benchmarks, which fill team databases with several members through
// `fillTeamDatabase`.
namespace membergen {

// How many rows a generated member file holds.
struct Sizes {
    int opportunities = 0;
    int accounts = 0;
    int contacts = 0;
    int tasks = 0;
    int documents = 0;
    int linksPerTable = 0; // in each of the eleven link tables

    int records() const { return opportunities + accounts + contacts + tasks + documents; }
    int total() const;
};

// About `total` records and links, split over the tables as in a busy member's file: many
// contacts and schedule items, fewer accounts, opportunities and documents, and three links in
// ten rows.
Sizes sizesFor(int total);

// The identity of generated member `index`: e-mail "member<index>@example.com", a Chinese name.
QString memberEmail(int index);
QString memberName(int index);

// Member `index`'s file: Chinese names, addresses, tags and memos (a few long enough to be
// stored over several pages), importance, type, industry, region, phase, title, probability and
// tags drawn from the supplied database's pick lists of the kind where it has one, dates with and
// without a time of day, amounts, flags, a scatter of Null values, links between the member's
// records with roles, and in `opportunities` four further columns (Yes/No, byte, single, double)
// that the import ignores, so that every column kind is present. Members share their ids, as real
// members' files do.
MemberFileData generateMember(int index, const Sizes& sizes, std::uint32_t seed = 20240506);

// Merges generated members 0 .. members-1 into an existing team database (the supplied one or a
// copy), as importing their files would, without writing Jet files. Throws ComError.
void fillTeamDatabase(const QString& teamPath, int members, const Sizes& sizes);

} // namespace membergen
