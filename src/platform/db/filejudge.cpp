#include "platform/db/filejudge.h"

#include "platform/db/foldrecord.h"

#include <algorithm>
#include <endian.h>

namespace file_watch {

namespace {

// The most ranges of chunks changed since the last publication that the record keeps.
constexpr std::size_t kMostDirty = 1 << 16;

} // namespace

void FileJudge::record(const Sight& now, std::optional<Digest> content) {
    adopt(now, std::move(content), now.checkpoints);
}

void FileJudge::adopt(const Sight& now, std::optional<Digest> content,
                      std::optional<Checkpoints> holds) {
    m_look = now.look;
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

bool FileJudge::onlyThisLogSince(const Checkpoints& index, const LogFrames& log) const {
    if (!m_holds || !m_holds->allFolded() || !index.commits)
        return false;
    return std::size_t(std::uint32_t(index.commits->count - m_holds->commits->count)) ==
           log.commitsUpTo(index.commits->lastFrame);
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
    std::optional<Published> fold = now.checkpoints ? file.published() : std::nullopt;
    // The index's header was being written as it was read: its salts may be anyone's.
    if (fold && !now.checkpoints->commits) {
        if (!moved)
            return Verdict::Same;
        if (!file.logHeldStill())
            return Verdict::Unsteady;
        fold.reset();
    }
    if (fold && (fold->id == m_distrusted || !describesIndex(*fold, *now.checkpoints)))
        fold.reset();
    // The newest fold, also this copy's own while the record is what it published: what the log
    // held before it started afresh since is in it, whatever the record knows of that log.
    if (fold && (fold->id != m_seen || fold->look == *m_look))
        return judgeAgainst(*fold, now, file);
    // No publication whole: one may be being written now.
    if (!fold && moved && file.checkpointRunsElsewhere())
        return Verdict::Wait;
    if (!moved) {
        // The file as recorded takes in the newest fold: it holds what the index counts now.
        if (fold)
            m_holds = now.checkpoints;
        return Verdict::Same;
    }
    return judgeByRecord(now, file, file.digest(now.look));
}

bool FileJudge::describesIndex(const Published& fold, const Checkpoints& now) {
    // Its copy may have ended before SQLite counted the fold; a larger count came after it.
    if (fold.holds.sameLog(now.salt1, now.salt2))
        return fold.holds.backfilled >= now.backfilled;
    // The log started afresh once since it folded all of its log, and nothing of the new one is
    // counted as folded: a fresh start makes the first salt one more (the log header's bytes).
    return fold.complete && now.backfilled == 0 &&
           htobe32(be32toh(fold.holds.salt1) + 1) == now.salt1;
}

Verdict FileJudge::judgeAgainst(const Published& fold, const Sight& now, File& file) {
    if (now.look == fold.look) {
        // The file as that fold left it: its content is the published one.
        if (!(*m_look == fold.look)) {
            std::optional<Digest> published = file.publishedDigest(fold);
            if (!published)
                return unreadable(fold, now, file, file.digest(now.look));
            m_digest = std::move(published);
            m_base = fold.id;
            m_sum = fold.sum;
            m_dirty.clear();
        }
        const bool moved = !(now.look == *m_look);
        m_look = fold.look;
        m_holds = now.checkpoints;
        m_seen = fold.id;
        return moved ? Verdict::Adopted : Verdict::Same;
    }
    std::optional<Digest> content = file.digest(now.look);
    if (!content)
        return Verdict::Wait;
    // The record is that publication: its digest is the record's, read from the record file only
    // when it is not.
    const bool isRecord = fold.id == m_seen && fold.look == *m_look && m_digest;
    const std::optional<Digest> read = isRecord ? std::nullopt : file.publishedDigest(fold);
    const Digest* base = isRecord ? &*m_digest : read ? &*read : nullptr;
    // Torn, or a publication began after the look (a fold that runs now is waited for).
    if (!base)
        return unreadable(fold, now, file, std::move(content));
    if (*content == *base) {
        adopt(now, std::move(content), now.checkpoints);
        m_seen = m_base = fold.id;
        m_sum = fold.sum;
        return Verdict::Adopted;
    }
    const std::optional<LogFrames> log = file.committedFrames(now);
    if (!log)
        return file.logHeldStill() ? Verdict::Wait : Verdict::Unsteady;
    const bool aLog = log->pageSize != 0;
    const bool indexOfThisLog = !aLog || now.checkpoints->sameLog(log->salt1, log->salt2);
    // The log is starting afresh now (see judgeByRecord).
    if (!indexOfThisLog && !file.logHeldStill())
        return Verdict::Unsteady;
    // The base holds the frames of the fold's own log up to its count; a later log's are newer.
    // A count the index does not reach yet (the fold's copy ended first, or a write of the fold
    // failed) is not relied on: the next fold writes from the index's count again.
    const std::uint32_t folded = aLog && fold.holds.sameLog(log->salt1, log->salt2)
                                     ? std::min(fold.holds.backfilled, now.checkpoints->backfilled)
                                     : 0;
    const bool folds = foldedFrom(*base, fold.look.size, *content, now.look.size, *log, folded);
    if (!folds && lostItsEnd(*base, fold.look.size, *content, now.look.size))
        return Verdict::Wait;
    if (folds) {
        adopt(now, std::move(content),
              indexOfThisLog ? now.checkpoints
                             : Checkpoints{log->salt1, log->salt2, 0, std::nullopt});
        m_seen = fold.id;
        return Verdict::Adopted;
    }
    if (!file.logHeldStill())
        return Verdict::Unsteady;
    m_changed.store(true, std::memory_order_release);
    return Verdict::Copy;
}

Verdict FileJudge::unreadable(const Published& fold, const Sight& now, File& file,
                              std::optional<Digest> content) {
    if (file.checkpointRunsElsewhere())
        return Verdict::Wait;
    // Torn by a crash: nothing more is taken of it, and the record judges.
    m_distrusted = fold.id;
    return judgeByRecord(now, file, std::move(content));
}

Verdict FileJudge::judgeByRecord(const Sight& now, File& file, std::optional<Digest> content) {
    if (!content)
        return Verdict::Wait;
    // The same content under a new look (its times set, the same bytes written again), or
    // content that could not be read before, which nothing can confirm to be a copy.
    if (!m_digest || *content == *m_digest) {
        adopt(now, std::move(content), m_holds);
        return Verdict::Adopted;
    }
    const std::optional<LogFrames> log = file.committedFrames(now);
    if (!log)
        return file.logHeldStill() ? Verdict::Wait : Verdict::Unsteady;
    // The log that folds since the record wrote from: the one the header names, or while it is
    // empty (emptied after a complete fold), the one the index names. When it is another than the
    // record's, the log started afresh since, and all of its frames are newer than the record.
    const bool aLog = log->pageSize != 0;
    // The index names another log than the header read: the log is starting afresh now (or the
    // user that started it died between the two writes; held still, the log is judged as it
    // stands: its frames are the old log's, all folded).
    if (aLog && !file.logHeldStill() &&
        !(now.checkpoints && now.checkpoints->sameLog(log->salt1, log->salt2)))
        return Verdict::Unsteady;
    const std::optional<Checkpoints> current =
        aLog ? Checkpoints{log->salt1, log->salt2, 0, std::nullopt} : now.checkpoints;
    const bool anotherLog = m_holds && current && !m_holds->sameLog(current->salt1, current->salt2);
    const std::uint32_t folded = m_holds && !anotherLog ? m_holds->backfilled : 0;
    // The index counts the commits of the log read (an empty log is the index's own).
    const bool indexOfThisLog =
        now.checkpoints && (!aLog || now.checkpoints->sameLog(log->salt1, log->salt2));
    // Another log meanwhile: the frames folded before it started afresh are gone, and nothing
    // can tell their pages from a copy's, unless none is missing from the record.
    const bool framesGone =
        anotherLog && !(indexOfThisLog && onlyThisLogSince(*now.checkpoints, *log));
    const bool folds = foldedFrom(*m_digest, m_look->size, *content, now.look.size, *log, folded);
    // A file that only lost its end is being written over from its start (or was cut for a
    // moment), whatever the log says: no fold of any log leaves the recorded first page, with the
    // database's size in it, over fewer pages.
    if (!folds && lostItsEnd(*m_digest, m_look->size, *content, now.look.size))
        return Verdict::Wait;
    if (folds || framesGone) {
        adopt(now, std::move(content),
              indexOfThisLog ? now.checkpoints
              : anotherLog   ? current
                             : m_holds);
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

void FileJudge::sawPublished(const Published& fold) {
    if (m_look && *m_look == fold.look)
        m_seen = fold.id;
}

std::optional<FileJudge::Publication> FileJudge::publication() {
    if (m_changed || !m_look || !m_digest)
        return std::nullopt;
    if (!m_base) {
        m_sum = fold_record::sumOf(*m_digest);
        m_dirty.clear();
    }
    std::sort(m_dirty.begin(), m_dirty.end());
    return Publication{*m_look, *m_digest, m_sum, m_dirty, m_base};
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
