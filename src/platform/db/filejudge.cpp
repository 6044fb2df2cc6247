#include "platform/db/filejudge.h"

#include <algorithm>

namespace file_watch {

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
}

bool FileJudge::lostItsEnd(const Digest& content, off_t size) const {
    if (size >= m_look->size)
        return false;
    // The last chunk read may be part of a whole one.
    for (std::size_t i = 0; i + 1 < content.size(); ++i)
        if (content[i] != (*m_digest)[i])
            return false;
    return true;
}

bool FileJudge::foldedFrom(const Digest& content, off_t size, const LogFrames& log,
                           std::uint32_t folded) const {
    // A fold shortens the file to the database's size at the commit it folded to.
    if (size < m_look->size && !log.sizeAtCommit(std::uint64_t(size), folded))
        return false;
    // A fold grows the file (SQLite's size hint) before it writes the pages, from the size it
    // found: the recorded one, or a commit's that an earlier fold since cut the file to.
    const std::optional<std::uint64_t> cutTo = log.leastSizeAfter(folded);
    const off_t grownFrom = cutTo ? std::min(m_look->size, off_t(*cutTo)) : m_look->size;
    for (std::size_t i = 0; i < content.size(); ++i) {
        const bool recorded = i < m_digest->size() && content[i] == (*m_digest)[i];
        const bool grown = off_t(i * kDigestChunk) >= grownFrom && content[i] == zeroHash();
        // No fold writes a version older than one the record holds.
        if (!recorded && !grown && !log.holds(i, content[i], folded))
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
    if (now.look == *m_look)
        return Verdict::Same;
    // What another user's fold has written so far, and what the index says of it, is not known
    // until it ends.
    if (file.checkpointRunsElsewhere())
        return Verdict::Wait;
    std::optional<Digest> content = file.digest(now.look);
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
    const bool folds = foldedFrom(*content, now.look.size, *log, folded);
    // A file that only lost its end is being written over from its start (or was cut for a
    // moment), whatever the log says: no fold of any log leaves the recorded first page, with the
    // database's size in it, over fewer pages.
    if (!folds && lostItsEnd(*content, now.look.size))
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
    if (!chunks)
        m_digest.reset();
    if (!m_digest)
        return;
    m_digest->resize(chunksIn(after.size));
    for (std::size_t i = 0; i < chunks->size() && firstChunk + i < m_digest->size(); ++i)
        (*m_digest)[firstChunk + i] = (*chunks)[i];
}

void FileJudge::folded(const Checkpoints& after) {
    if (!m_changed && m_look)
        m_holds = after;
}

void FileJudge::restartedLog(const Sight& now) {
    if (!m_changed && m_look && now.look == *m_look && now.checkpoints)
        m_holds = Checkpoints{now.checkpoints->salt1, now.checkpoints->salt2, 0,
                              now.checkpoints->commits};
}

} // namespace file_watch
