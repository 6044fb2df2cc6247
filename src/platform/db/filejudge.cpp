#include "platform/db/filejudge.h"

#include "platform/db/foldrecord.h"

#include <algorithm>

namespace file_watch {

namespace {

// The most ranges of chunks changed since the last publication that the record keeps.
constexpr std::size_t kMostDirty = 1 << 16;

} // namespace

void FileJudge::record(const Sight& now, std::optional<Digest> content) {
    adopt(now, std::move(content), now.checkpoints, true);
}

void FileJudge::adopt(const Sight& now, std::optional<Digest> content,
                      std::optional<Checkpoints> holds, bool proven) {
    m_look = now.look;
    m_proven = proven;
    m_digest = std::move(content);
    // The index is read before the look and the content: every frame it counted as folded was in
    // the file before the content was read.
    m_holds = holds;
    // Read from the file: what the record file holds of it is not known.
    m_base.reset();
    m_dirty.clear();
}

bool FileJudge::lostItsEnd(const Digest& base, off_t baseSize, const Digest& content, off_t size) {
    if (size >= baseSize)
        return false;
    // The last chunk read may be part of a whole one.
    for (std::size_t i = 0; i + 1 < content.size(); ++i)
        if (content[i] != base[i])
            return false;
    return true;
}

bool FileJudge::foldedFrom(const Digest& base, off_t baseSize, const Digest& content, off_t size,
                           const LogFrames& log, std::uint32_t folded) {
    // A fold shortens the file to the database's size at the commit it folded to.
    if (size < baseSize && !log.sizeAtCommit(std::uint64_t(size), folded))
        return false;
    // A fold grows the file (SQLite's size hint) before it writes the pages, from the size it
    // found: the base's, or a commit's that an earlier fold since cut the file to.
    const std::optional<std::uint64_t> cutTo = log.leastSizeAfter(folded);
    const off_t grownFrom = cutTo ? std::min(baseSize, off_t(*cutTo)) : baseSize;
    for (std::size_t i = 0; i < content.size(); ++i) {
        const bool kept = i < base.size() && content[i] == base[i];
        const bool grown = off_t(i * kDigestChunk) >= grownFrom && content[i] == zeroHash();
        // No fold writes a version older than one the base holds.
        if (!kept && !grown && !log.holds(i, content[i], folded))
            return false;
    }
    return true;
}

bool FileJudge::onlyLogSince(const Checkpoints& then, const Checkpoints& now,
                             const LogFrames& log) {
    if (!then.allFolded() || !now.commits)
        return false;
    // The index counts the log read (an empty log is the index's own).
    if (log.pageSize != 0 && !now.sameLog(log.salt1, log.salt2))
        return false;
    // The change counter moves by one at every commit and at nothing else (SQLite's walFrames),
    // and goes on across the log's fresh starts.
    return std::size_t(std::uint32_t(now.commits->count - then.commits->count)) ==
           log.commitsUpTo(now.commits->lastFrame);
}

bool FileJudge::mayBeNewest(const Published& fold, const Checkpoints& now) const {
    // Of the index's log: no fold went past it (a larger count came after it: another SQLite
    // program's fold, or a copy's that could not publish).
    if (fold.holds.sameLog(now.salt1, now.salt2))
        return now.backfilled <= fold.holds.backfilled;
    // Of an earlier log: only a fold that ended, whole, lets a log start after it (that it folded
    // every frame of its log, onlyLogSince asks).
    if (!fold.complete || !fold.holds.commits || !now.commits)
        return false;
    // Not older than the record, nor counted past the index: a publication put back with a
    // backup, or left by an earlier use of the file, counts commits of another time.
    if (m_holds && m_holds->commits) {
        const std::uint32_t toFold = fold.holds.commits->count - m_holds->commits->count;
        const std::uint32_t toNow = now.commits->count - m_holds->commits->count;
        if (toFold > toNow)
            return false;
    }
    return true;
}

bool FileJudge::recordWhole(const Checkpoints& now, const std::optional<LogFrames>& log) const {
    if (!m_holds || m_holds->sameLog(now.salt1, now.salt2))
        return true;
    if (now.commits && now.commits->lastFrame == 0)
        return onlyLogSince(*m_holds, now, LogFrames{});
    return log && onlyLogSince(*m_holds, now, *log);
}

Verdict FileJudge::judge(const Sight& now, File& file) {
    if (m_changed)
        return Verdict::Copy;
    // Nothing recorded yet: the file is as this program first sees it.
    if (!m_look)
        return Verdict::Same;
    const bool moved = !(now.look == *m_look);
    // Another copy's fold since the record moved the index (or wrote the file): what it published
    // tells what it left in the file.
    const bool foldsMoved = now.checkpoints && !(m_holds && m_holds->sameFolds(*now.checkpoints));
    if (!moved && !foldsMoved)
        return Verdict::Same;
    // What another user's fold has written so far, and what the index says of it, is not known
    // until it ends.
    if (file.checkpointRunsElsewhere())
        return moved ? Verdict::Wait : Verdict::Same;
    // The base: the newest publication when the index shows it to be the newest state of the
    // file, else this copy's own record.
    std::optional<Published> fold = now.checkpoints ? file.published() : std::nullopt;
    // The index's header was being written as it was read: its counts may be anyone's.
    if (fold && !now.checkpoints->commits) {
        if (!moved)
            return Verdict::Same;
        if (!file.logHeldStill())
            return Verdict::Unsteady;
        fold.reset();
    }
    if (fold && (fold->id == m_distrusted || !mayBeNewest(*fold, *now.checkpoints)))
        fold.reset();
    std::optional<LogFrames> log;
    if (fold && !fold->holds.sameLog(now.checkpoints->salt1, now.checkpoints->salt2)) {
        // Every commit since it must be one of the current log's: frames added and folded after it
        // are gone with their log, as are those of a log between the two.
        if (now.checkpoints->commits->lastFrame != 0) {
            log = file.committedFrames(now);
            if (!log)
                return file.logHeldStill() ? Verdict::Wait : Verdict::Unsteady;
        }
        if (!onlyLogSince(fold->holds, *now.checkpoints, log ? *log : LogFrames{}))
            fold.reset();
    }
    // A fold over a change its copy took unproven is no base for a copy whose own record is
    // whole: the change may be a backup that this record tells.
    if (fold && !fold->proven) {
        if (!log && now.checkpoints->commits->lastFrame != 0 && m_holds &&
            !m_holds->sameLog(now.checkpoints->salt1, now.checkpoints->salt2)) {
            log = file.committedFrames(now);
            if (!log)
                return file.logHeldStill() ? Verdict::Wait : Verdict::Unsteady;
        }
        if (recordWhole(*now.checkpoints, log))
            fold.reset();
    }
    const Base record{*m_look, m_digest ? &*m_digest : nullptr, m_holds, nullptr};
    if (!fold) {
        if (!moved)
            return Verdict::Same;
        // No publication whole: one may be being written now.
        if (file.checkpointRunsElsewhere())
            return Verdict::Wait;
        return judgeFrom(record, now, file, std::move(log));
    }
    // What this copy took in of it already, or published itself.
    if (fold->id == m_seen && fold->look == *m_look && m_digest) {
        // The file as recorded takes in the newest fold: it holds what the index counts now.
        if (!moved)
            m_holds = now.checkpoints;
        return moved ? judgeFrom({fold->look, &*m_digest, fold->holds, &*fold}, now, file,
                                 std::move(log))
                     : Verdict::Same;
    }
    if (!moved && fold->id == m_seen)
        return Verdict::Same;
    // Its digest is read, never taken on the file's look alone.
    const std::optional<Digest> published = file.publishedDigest(*fold);
    if (!published) {
        // Being written now by a fold that runs; else torn by a crash, and nothing more is taken
        // of it.
        if (file.checkpointRunsElsewhere())
            return Verdict::Wait;
        m_distrusted = fold->id;
        return moved ? judgeFrom(record, now, file, std::move(log)) : Verdict::Same;
    }
    return judgeFrom({fold->look, &*published, fold->holds, &*fold}, now, file, std::move(log));
}

Verdict FileJudge::judgeFrom(const Base& base, const Sight& now, File& file,
                             std::optional<LogFrames> log) {
    const Published* fold = base.fold;
    const bool moved = !(now.look == *m_look);
    if (fold && now.look == base.look) {
        // The file as that fold left it: its content is the published one.
        if (!(m_digest && base.digest == &*m_digest)) {
            m_digest = *base.digest;
            m_base = fold->id;
            m_sum = fold->sum;
            m_dirty.clear();
        }
        m_look = fold->look;
        m_holds = now.checkpoints;
        m_seen = fold->id;
        m_proven = fold->proven;
        return moved ? Verdict::Adopted : Verdict::Same;
    }
    std::optional<Digest> content = file.digest(now.look);
    if (!content)
        return Verdict::Wait;
    // The same content under a new look (its times set, the same bytes written again), or a
    // record that could not be read, which nothing can confirm to be a copy.
    if (!base.digest || *content == *base.digest) {
        const bool proven = base.digest && (fold ? fold->proven : m_proven);
        adopt(now, std::move(content), fold ? now.checkpoints : m_holds, proven);
        if (fold) {
            m_seen = m_base = fold->id;
            m_sum = fold->sum;
        }
        return Verdict::Adopted;
    }
    if (!log)
        log = file.committedFrames(now);
    if (!log)
        return file.logHeldStill() ? Verdict::Wait : Verdict::Unsteady;
    // The log that folds since the base wrote from: the one the header names, or while it is
    // empty (emptied after a complete fold), the one the index names.
    const bool aLog = log->pageSize != 0;
    const bool indexOfThisLog =
        now.checkpoints && (!aLog || now.checkpoints->sameLog(log->salt1, log->salt2));
    // The index names another log than the header read: the log is starting afresh now (or the
    // user that started it died between the two writes; held still, the log is judged as it
    // stands: its frames are the old log's, all folded).
    if (aLog && !indexOfThisLog && !file.logHeldStill())
        return Verdict::Unsteady;
    const std::optional<Checkpoints> current =
        aLog ? Checkpoints{log->salt1, log->salt2, 0, std::nullopt} : now.checkpoints;
    // Not known how much of which log the base holds: any frame may be newer.
    const bool sameLog =
        !base.holds || !current || base.holds->sameLog(current->salt1, current->salt2);
    std::uint32_t folded = 0;
    if (base.holds && sameLog) {
        folded = base.holds->backfilled;
        // A count the index does not reach (the fold's copy ended first, or the index was made
        // afresh) is not relied on: the next fold writes from the index's count again.
        if (indexOfThisLog)
            folded = std::min(folded, now.checkpoints->backfilled);
    }
    // Every frame folded since the base is still in the log: its own, or every commit since it
    // is one of the current log's. Otherwise the frames folded before the log started afresh
    // are gone, and nothing can tell their pages from a copy's.
    const bool allInLog =
        sameLog || (indexOfThisLog && onlyLogSince(*base.holds, *now.checkpoints, *log));
    const bool folds =
        foldedFrom(*base.digest, base.look.size, *content, now.look.size, *log, folded);
    // A file that only lost its end is being written over from its start (or was cut for a
    // moment), whatever the log says: no fold of any log leaves the first page, with the
    // database's size in it, over fewer pages.
    if (!folds && lostItsEnd(*base.digest, base.look.size, *content, now.look.size))
        return Verdict::Wait;
    if (folds || !allInLog) {
        std::optional<Checkpoints> holds = current;
        if (indexOfThisLog)
            holds = now.checkpoints;
        else if (sameLog && base.holds)
            holds = Checkpoints{base.holds->salt1, base.holds->salt2, folded, base.holds->commits};
        else if (sameLog)
            holds = base.holds;
        adopt(now, std::move(content), holds, folds && (fold ? fold->proven : m_proven));
        if (fold)
            m_seen = fold->id;
        return Verdict::Adopted;
    }
    if (!file.logHeldStill())
        return Verdict::Unsteady;
    m_changed.store(true, std::memory_order_release);
    return Verdict::Copy;
}

bool FileJudge::explains(const OwnChange& change, off_t afterSize,
                         const std::optional<std::uint64_t>& firstChunk) const {
    if (!m_look)
        return true;
    const off_t before = m_look->size;
    bool sized = false;
    switch (change.kind) {
    case OwnChange::Kind::Write:
        sized = afterSize == std::max(before, change.end);
        break;
    case OwnChange::Kind::Truncate:
        sized = afterSize == change.end;
        break;
    case OwnChange::Kind::SizeHint:
        sized = afterSize == change.end || afterSize == before;
        break;
    }
    if (!sized)
        return false;
    // Nothing recorded of the first chunk to hold it to, or the change wrote it itself.
    if (!m_digest || m_digest->empty() || change.coversFirstChunk())
        return true;
    return firstChunk && *firstChunk == m_digest->front();
}

void FileJudge::wrote(const Look& after, std::size_t firstChunk,
                      const std::optional<Digest>& chunks) {
    m_look = after;
    if (!chunks) {
        m_digest.reset();
        m_base.reset();
    }
    if (!m_digest)
        return;
    Digest& digest = *m_digest;
    const std::size_t before = digest.size(), size = chunksIn(after.size);
    // The sum follows the digest while the record file holds the rest of it (see m_base).
    for (std::size_t i = size; m_base && i < before; ++i)
        m_sum -= fold_record::term(i, digest[i]);
    digest.resize(size);
    for (std::size_t i = before; m_base && i < size; ++i)
        m_sum += fold_record::term(i, digest[i]);
    const std::size_t end = std::min(size, firstChunk + chunks->size());
    for (std::size_t i = firstChunk; i < end; ++i) {
        if (m_base)
            m_sum +=
                fold_record::term(i, (*chunks)[i - firstChunk]) - fold_record::term(i, digest[i]);
        digest[i] = (*chunks)[i - firstChunk];
    }
    if (!m_base)
        return;
    if (firstChunk < end)
        m_dirty.emplace_back(firstChunk, end);
    if (before < size && before < firstChunk)
        m_dirty.emplace_back(before, std::min(firstChunk, size));
    // A record file that long falls behind is written whole at the next publication.
    if (m_dirty.size() > kMostDirty) {
        m_base.reset();
        m_dirty.clear();
    }
}

void FileJudge::folded(const Checkpoints& after) {
    if (!m_changed && m_look)
        m_holds = after;
}

void FileJudge::sawPublished(const Published& fold, const std::optional<Digest>& digest) {
    if (!m_look || !(*m_look == fold.look) || !digest || digest != m_digest)
        return;
    m_seen = m_base = fold.id;
    m_sum = fold.sum;
    m_dirty.clear();
}

std::optional<FileJudge::Publication> FileJudge::publication() {
    if (m_changed || !m_look || !m_digest)
        return std::nullopt;
    if (!m_base) {
        m_sum = fold_record::sumOf(*m_digest);
        m_dirty.clear();
    }
    std::sort(m_dirty.begin(), m_dirty.end());
    return Publication{*m_look, *m_digest, m_sum, m_dirty, m_base, m_proven};
}

void FileJudge::published(std::uint64_t id) {
    m_seen = m_base = id;
    m_dirty.clear();
}

void FileJudge::restartedLog(const Sight& now) {
    if (!m_changed && m_look && now.look == *m_look && now.checkpoints)
        m_holds = Checkpoints{now.checkpoints->salt1, now.checkpoints->salt2, 0,
                              now.checkpoints->commits};
}

} // namespace file_watch
