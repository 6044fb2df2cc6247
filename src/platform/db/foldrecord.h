#pragma once

#include "platform/db/chunkhash.h"
#include "platform/db/fileid.h"
#include "platform/db/filejudge.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the newest fold of any copy of the program left in the database file, kept beside it
// ("<database>-folds") where every copy reads it. Each copy judges a change of the file against
// its own record (see FileJudge); once the log has started afresh, the frames that would explain
// another copy's folds are gone, and a backup put back looks like them. So every fold of a copy
// publishes the file as it left it (its look and digest, and how far it folded which log) before
// SQLite counts the fold as done, which is before the log can start afresh: a copy then judges a
// change against the newest fold while the index's counts show nothing folded since it is gone
// (see FileJudge).
//
// The file: a header of kHeaderBytes (its own checksum, the database file it describes, the
// publication's id, the look, the log's salts, the frames folded, whether the fold reached the
// log's end, the digest's sum), then the digest, one hash per chunk. Only the holder of the
// index's checkpoint lock publishes, so publications never interleave; a reader checks the header
// again after the digest and the digest against its sum, so a publication read half written, or
// torn by a crash, is never taken. It holds nothing that is not in the database file: a record
// that cannot be read, written or trusted leaves each copy to its own record.
namespace fold_record {

inline constexpr std::size_t kHeaderBytes = 128;

// The path of the record of the database at `database`.
std::string pathFor(const std::string& database);

// The sum of a digest that the header holds: what a digest read in parts, one publication's
// chunks over another's, fails. Kept up to date one chunk at a time (see term).
std::uint64_t term(std::size_t chunk, std::uint64_t hash);
std::uint64_t sumOf(const file_watch::Digest& digest);

// A fresh id for a publication: no two publications of any copy share one.
std::uint64_t freshId();

// The header as it is read: none when there is no record, or it is not one whole.
std::optional<file_watch::Published> readHeader(const std::string& path);

// The digest published as `header`; none when the record holds another publication now, or its
// digest does not add up to the header's sum (written now, or torn).
std::optional<file_watch::Digest> readDigest(const std::string& path,
                                             const file_watch::Published& header);

// Chunks [first, end) of a digest.
using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;

// Publishes `header` with `digest`: only the chunks `changed` since the publication `since` when
// the record still holds that one, else the whole digest. Whether it was published; a record that
// cannot be written (a read-only folder, a full disk) is no error of the fold.
bool publish(const std::string& path, const file_watch::Published& header,
             const file_watch::Digest& digest, const Ranges& changed,
             std::optional<std::uint64_t> since);

// Removes the record at `path`: the last handle of the database closed with its log folded.
void remove(const std::string& path);

} // namespace fold_record
