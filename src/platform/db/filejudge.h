#pragma once

#include "platform/db/logframes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <sys/stat.h>
#include <vector>

// Whether a database file open in this program was written over by another program (a backup
// copied over it in place), told apart from what only looks like it: this program's own writes,
// another SQLite user of the file folding its log into it, and changes of the file's metadata
// (permissions, owner, extended attributes, access time) that move only its change time.
//
// The judge keeps a record of the file as this program last wrote it or found it unchanged: its
// look (modification time and size, which only a change of content moves), what the log's index
// says of checkpoints, and a digest of its content. A look that differs is explained by a
// checkpoint (the index's record moved) or, failing that, by the content itself. A copy needs
// proof: a chunk of the file that neither the record nor a committed frame of the current log
// explains. Content in which every changed chunk is a frame's is a fold of that log, whole or cut
// short (another SQLite user killed while folding leaves the index's record as it was), by
// whoever folded it. A file that only lost its end is not yet a copy either: `cp` empties the file
// before it writes, and a cut file may get its bytes back. It asks the file nothing but through
// `FileJudge::File`, so that it is judged without files.
namespace file_watch {

// What the file's metadata tells of its content.
struct Look {
    timespec modified{};
    off_t size = 0;

    static Look of(const struct stat& st) { return {st.st_mtim, st.st_size}; }
    bool operator==(const Look& o) const {
        return modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               size == o.size;
    }
};

// What the log's index records of checkpoints (SQLite's documented wal-index layout): the frames
// copied into the file, those a checkpoint set out to copy, and the log's salts, which change
// when the log starts again after a complete checkpoint. A checkpoint of any SQLite user of the
// file moves one of them.
struct Checkpoints {
    std::uint32_t salt1 = 0, salt2 = 0, backfilled = 0, attempted = 0;
    bool operator==(const Checkpoints&) const = default;
};

// The file's content: one hash for each kDigestChunk bytes, the last chunk as long as it is. The
// smallest page SQLite allows, so that a chunk never holds parts of two pages.
inline constexpr std::size_t kDigestChunk = 512;
using Digest = std::vector<std::uint64_t>;
std::uint64_t chunkHash(const void* bytes, std::size_t size);
// The hash of `bytes` (at most kDigestChunk) zero bytes: what a file grown without a write of
// those bytes holds there.
std::uint64_t zeroHash(std::size_t bytes = kDigestChunk);

// One look at the file: the index's record read first, then the file's metadata, so that a
// checkpoint recorded in `checkpoints` has written what it wrote before `look` was taken.
struct Sight {
    Look look;
    std::optional<Checkpoints> checkpoints; // none while no handle maps the index
};

enum class Verdict {
    Same,    // the file is as recorded
    Adopted, // changed, but by a checkpoint or in its metadata alone: the record follows it
    Wait,    // changed while another SQLite user folds its log (or folded it meanwhile), or shorter
             // with the content it had (cut for a moment, or written over from its start now):
             // judged again at the next look
    Copy,    // written over by another program
};

class FileJudge {
public:
    // What the judge asks of the file, only when a look alone does not tell.
    class File {
    public:
        virtual ~File() = default;
        // Whether another SQLite user of the file is folding its log into it now.
        virtual bool checkpointRunsElsewhere() = 0;
        // The digest of the file as `look` describes it; none when it changed while being read.
        virtual std::optional<Digest> digest(const Look& look) = 0;
        // The committed frames of the log that `now` saw in the index (none in a missing log);
        // none when the log started afresh since: a fold completed, which the next look sees.
        virtual std::optional<LogFrames> committedFrames(const Sight& now) = 0;
    };

    bool recorded() const { return m_look.has_value(); }
    // Read without a lock on each read of the file: once changed, a file stays changed.
    bool changed() const { return m_changed.load(std::memory_order_acquire); }
    const std::optional<Look>& look() const { return m_look; }
    const std::optional<Digest>& digest() const { return m_digest; }

    // Takes the record: the file as `now` and `content` show it.
    void record(const Sight& now, std::optional<Digest> content);
    // Judges the file as `now` shows it; a copy is judged so for good.
    Verdict judge(const Sight& now, File& file);
    // After this program's own write, begun when the file was as recorded: the look `after` and
    // the hashes of the chunks from `firstChunk` on are its own (none: they could not be read).
    void wrote(const Look& after, std::size_t firstChunk, const std::optional<Digest>& chunks);
    // Records the index's checkpoints as this program's own checkpoint or write left them, when
    // the file is still as recorded (`now`).
    void noteCheckpoints(const Sight& now);

private:
    // Whether `content`, read now of a file of `size` bytes, is the recorded content without its
    // end.
    bool lostItsEnd(const Digest& content, off_t size) const;
    // Whether every chunk of `content` (a file of `size` bytes) that is not as recorded is what a
    // committed frame of `log` holds for its place, or zeros where the file grew: a fold.
    bool foldedFrom(const Digest& content, off_t size, const LogFrames& log) const;

    std::optional<Look> m_look;
    std::optional<Checkpoints> m_checkpoints;
    std::optional<Digest> m_digest; // none when it could not be read whole
    std::atomic<bool> m_changed = false;
};

} // namespace file_watch
