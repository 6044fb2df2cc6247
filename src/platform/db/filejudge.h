#pragma once

#include "platform/db/chunkhash.h"
#include "platform/db/fileid.h"
#include "platform/db/logframes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <sys/stat.h>
#include <utility>
#include <vector>

// Whether a database file open in this program was written over by another program (a backup
// copied over it in place), told apart from what only looks like it: this program's own writes,
// another SQLite user of the file folding its log into it, and changes of the file's metadata
// (permissions, owner, extended attributes, access time) that move only its change time.
//
// The judge keeps a record of the file as this program last wrote it or found it: its look
// (modification time and size, which only a change of content moves), a digest of its content,
// and how much of the current log that content is known to hold (the log's salts and the count
// of its frames folded). A look that differs is judged by content, by one rule: the change is a
// fold (whole or cut short, by one fold or several, by any SQLite user) when the file is what
// folds of the current log could have written since the record, that is, every changed chunk
// holds the version of a committed frame after those the record already holds (or zeros where a
// fold grew the file), and a shorter file has the database's size at one of those commits. The
// base of that rule is chosen once: the newest fold that a copy of the program published (see
// fold_record) when SQLite's own counters in the index show it to be the newest state of the file
// (no fold went past it in its log; or it folded all of an earlier log, and every commit that the
// change counter counts since is one of the current log's), so that no frame folded since it is
// gone; else the record. A copy needs proof: a chunk that the rule does not explain. Where the rule
// cannot decide (another user folds right now; the log started afresh since the base, unless it
// held all of its log and the index counts no commit since but the current log's: the frames
// folded before are gone) nothing is judged a copy. A file that only lost its end is not yet a copy
// either: `cp` empties the file before it writes, and a cut file may get its bytes back. A copy is
// proven only on a log held still: another user that starts the log afresh writes the index's
// record first, then the log's header, then frames over the old log's, and a read between those
// writes finds frames of neither log. It asks the file nothing but through `FileJudge::File`, so
// that it is judged without files.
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

// What the log's index records of commits: their count, which each commit moves by one, and
// the log's last committed frame. The count goes on across the log's fresh starts; a rebuild of
// the index (after a crash within its write) starts it again.
struct Commits {
    std::uint32_t count = 0, lastFrame = 0;
};

// What the log's index records of checkpoints (SQLite's documented wal-index layout): the log's
// salts, which change when the log starts again after a complete fold, and the count of its
// frames folded into the file, which a fold moves once all it wrote is in the file; and of its
// commits, none when the index's header was being written as it was read.
struct Checkpoints {
    std::uint32_t salt1 = 0, salt2 = 0, backfilled = 0;
    std::optional<Commits> commits;
    bool sameLog(std::uint32_t s1, std::uint32_t s2) const { return salt1 == s1 && salt2 == s2; }
    // The same log, folded as far: what the file holds of it is the same.
    bool sameFolds(const Checkpoints& o) const {
        return sameLog(o.salt1, o.salt2) && backfilled == o.backfilled;
    }
    // Every frame committed to the log is folded.
    bool allFolded() const { return commits && commits->lastFrame == backfilled; }
};

// One look at the file: the index's record read first, then the file's metadata, so that a
// checkpoint recorded in `checkpoints` has written what it wrote before `look` was taken.
struct Sight {
    Look look;
    std::optional<Checkpoints> checkpoints; // none while no handle maps the index
};

// A fold of a copy of the program as it published it (see fold_record): the file as the fold left
// it, and how much of which log it holds then.
struct Published {
    std::uint64_t id = 0; // no two publications share one
    FileId file;          // the database file it describes
    Look look;
    // The fold's log and the frames folded at its end (its commits: the index's then, when read
    // whole). SQLite counts the frames as folded only after the publication, if at all.
    Checkpoints holds;
    bool complete = false; // it folded every frame of its log: the log may start afresh after it
    // Its file rests on what its copy read or proved, never on a change it took where nothing
    // could decide (a backup may be in it): a copy whose own record is whole judges by that.
    bool proven = true;
    std::uint64_t sum = 0; // of its digest (fold_record::sumOf)
};

// Chunks [first, end) of a digest.
using ChunkRanges = std::vector<std::pair<std::size_t, std::size_t>>;

enum class Verdict {
    Same,    // the file is as recorded
    Adopted, // changed, but by folds of the log, in its metadata alone, or where nothing can
             // decide: the record follows it
    Wait,    // changed while another SQLite user folds its log (or folded it meanwhile), or shorter
             // with the content it had (cut for a moment, or written over from its start now):
             // judged again at the next look
    Copy,    // written over by another program: judged with the log held still, for good
    // The log moved while it was read (the index names another log than its header, or either
    // changed meanwhile), or a copy was judged on a log that was not held still: another user
    // may have started it afresh and be writing over its frames. To be judged again with the
    // log held still.
    Unsteady,
};

// This program's own change of the file: a write of the bytes [first, end), or its size set to
// `end` (a truncate), or SQLite's size hint of `end` bytes, which grows the file to that size or
// leaves it as it is.
struct OwnChange {
    enum class Kind { Write, Truncate, SizeHint };
    Kind kind = Kind::Write;
    off_t first = 0, end = 0;

    // Whether it changes the file's first chunk, which `cp` writes first.
    bool coversFirstChunk() const { return first < off_t(kDigestChunk); }
};

class FileJudge {
public:
    // What the judge asks of the file, only when a look alone does not tell.
    class File {
    public:
        virtual ~File() = default;
        // Whether another SQLite user of the file is folding its log into it now; asked without
        // disturbing it.
        virtual bool checkpointRunsElsewhere() = 0;
        // The digest of the file as `look` describes it; none when it changed while being read.
        virtual std::optional<Digest> digest(const Look& look) = 0;
        // The committed frames of the log that `now` saw in the index (none in a missing log);
        // none when the index or the log's header moved while they were read: a fold ended, or
        // the log started afresh.
        virtual std::optional<LogFrames> committedFrames(const Sight& now) = 0;
        // Whether no one can write, start afresh or fold the log while the judge reads it (this
        // program holds the index's write and checkpoint locks): only then is a copy proven.
        virtual bool logHeldStill() = 0;
        // The newest fold that a copy of the program published for this file; none when there is
        // none or it cannot be read whole.
        virtual std::optional<Published> published() { return std::nullopt; }
        // The digest that `fold` published; none when another publication took its place, or it
        // does not add up (written now, or torn).
        virtual std::optional<Digest> publishedDigest(const Published& fold) {
            (void)fold;
            return std::nullopt;
        }
    };

    // What this program's fold publishes of the file (see fold_record::publish): the record's
    // look and digest, with the digest's sum, and the chunks changed since the publication
    // `since`, which the record file holds when no other copy published after it.
    struct Publication {
        Look look;
        const Digest& digest;
        std::uint64_t sum;
        const ChunkRanges& changed;
        std::optional<std::uint64_t> since;
        bool proven; // see Published::proven
    };

    bool recorded() const { return m_look.has_value(); }
    // Read without a lock on each read of the file: once changed, a file stays changed.
    bool changed() const { return m_changed.load(std::memory_order_acquire); }
    const std::optional<Look>& look() const { return m_look; }
    const std::optional<Digest>& digest() const { return m_digest; }

    // Takes the record: the file as `now` and `content` show it.
    void record(const Sight& now, std::optional<Digest> content);
    // Judges the file as `now` shows it; a copy judged with the log held still is judged so for
    // good.
    Verdict judge(const Sight& now, File& file);
    // Whether the file, as recorded before this program's own change `change` and `afterSize`
    // bytes long after it, is what that change made of it: its size what the change makes of the
    // recorded one, and unless the change covered it, its first chunk (hashing to `firstChunk`
    // now; none: it could not be read) as recorded. Another program writing over the file during
    // the change (`cp` empties the file, then writes it from its start) leaves what no own change
    // explains; such a look is not the program's own, and the next look judges the file.
    bool explains(const OwnChange& change, off_t afterSize,
                  const std::optional<std::uint64_t>& firstChunk) const;
    // After this program's own write, begun when the file was as recorded: the look `after` and
    // the hashes of the chunks from `firstChunk` on are its own (none: they could not be read).
    void wrote(const Look& after, std::size_t firstChunk, const std::optional<Digest>& chunks);
    // This program's own fold ended with the index at `after` (read while it still held the
    // fold's lock): what it folded is in the recorded content, which its writes made.
    void folded(const Checkpoints& after);
    // Another copy of the program found the file written over (it set the log aside): a copy,
    // judged so for good.
    void foundElsewhere() { m_changed.store(true, std::memory_order_release); }
    // This program started the log afresh (its salts are `now`'s): when the file is as recorded,
    // the record holds all of the old log and nothing of the new one.
    void restartedLog(const Sight& now);
    // At the first record: the newest fold published, whose digest is `digest` (none: it could
    // not be read), is no news when it is the file recorded.
    void sawPublished(const Published& fold, const std::optional<Digest>& digest);
    // What a fold of this program that began over the file as recorded publishes now; none when
    // the record has no digest.
    std::optional<Publication> publication();
    // This program published the record as `id`.
    void published(std::uint64_t id);

private:
    // What a judgement holds the file to: this copy's record, or the newest publication.
    struct Base {
        Look look;
        const Digest* digest = nullptr;   // none: not known (it could not be read whole)
        std::optional<Checkpoints> holds; // none: not known, every frame may be newer
        const Published* fold = nullptr;  // the publication, when it is the base
    };
    // Judges a changed file against `base`, with the log `log` when it was read for `now`.
    Verdict judgeFrom(const Base& base, const Sight& now, File& file, std::optional<LogFrames> log);
    // Whether `fold` may be the newest state of the file by what the index `now` counts: a fold
    // of its log that no fold went past, or a fold of all of an earlier log, between the record
    // and now. (For an earlier log, onlyLogSince decides with the log.)
    bool mayBeNewest(const Published& fold, const Checkpoints& now) const;
    // Whether the file held every frame of its log at `then`, and `now` (of the log `log`)
    // counts no commit since but those of `log`: then no frame folded since is gone with an
    // earlier log.
    static bool onlyLogSince(const Checkpoints& then, const Checkpoints& now, const LogFrames& log);
    // Whether `content`, read now of a file of `size` bytes, is `base` (a file of `baseSize`
    // bytes) without its end.
    static bool lostItsEnd(const Digest& base, off_t baseSize, const Digest& content, off_t size);
    // Whether folds of `log` after its first `folded` frames could have written `content` (a file
    // of `size` bytes) over `base` (a file of `baseSize` bytes).
    static bool foldedFrom(const Digest& base, off_t baseSize, const Digest& content, off_t size,
                           const LogFrames& log, std::uint32_t folded);
    // Takes the file as `now` and `content` show it, holding the log as `holds` says.
    void adopt(const Sight& now, std::optional<Digest> content, std::optional<Checkpoints> holds,
               bool proven);
    // Whether the index `now` (with the log `log` when read) shows the record to hold every frame
    // folded since it: of the index's log, or of a log whose commits since are all the current's.
    bool recordWhole(const Checkpoints& now, const std::optional<LogFrames>& log) const;

    std::optional<Look> m_look;
    // How much of the log the recorded content holds; none: not known, any frame may be newer.
    std::optional<Checkpoints> m_holds;
    std::optional<Digest> m_digest; // none when it could not be read whole
    bool m_proven = true;           // see Published::proven
    std::atomic<bool> m_changed = false;
    // The newest fold published that the record takes in: a publication with another id is news.
    std::optional<std::uint64_t> m_seen;
    std::optional<std::uint64_t> m_distrusted; // a publication whose digest did not add up
    // The publication whose digest the record file holds and the record's differs from only in
    // `m_dirty`; `m_sum` is then the sum of the record's digest.
    std::optional<std::uint64_t> m_base;
    ChunkRanges m_dirty;
    std::uint64_t m_sum = 0;
};

} // namespace file_watch
