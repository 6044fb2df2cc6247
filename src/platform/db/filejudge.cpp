#include "platform/db/filejudge.h"

#include <xxhash.h>

namespace file_watch {

std::uint64_t chunkHash(const void* bytes, std::size_t size) {
    return XXH3_64bits(bytes, size);
}

std::uint64_t zeroHash(std::size_t bytes) {
    static const unsigned char zeros[kDigestChunk] = {};
    static const std::uint64_t whole = chunkHash(zeros, kDigestChunk);
    return bytes == kDigestChunk ? whole : chunkHash(zeros, bytes);
}

void FileJudge::record(const Sight& now, std::optional<Digest> content) {
    m_look = now.look;
    m_checkpoints = now.checkpoints;
    m_digest = std::move(content);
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

bool FileJudge::foldedFrom(const Digest& content, off_t size, const LogFrames& log) const {
    // A fold shortens the file only to the database's size at the log's last commit.
    if (size < m_look->size && size != off_t(log.pagesAtCommit) * off_t(log.pageSize))
        return false;
    for (std::size_t i = 0; i < content.size(); ++i) {
        const bool recorded = i < m_digest->size() && content[i] == (*m_digest)[i];
        // A fold grows the file (SQLite's size hint) before it writes the pages.
        const bool grown = off_t(i * kDigestChunk) >= m_look->size && content[i] == zeroHash();
        if (!recorded && !grown && !log.holds(i, content[i]))
            return false;
    }
    return true;
}

Verdict FileJudge::judge(const Sight& now, File& file) {
    if (m_changed)
        return Verdict::Copy;
    // Nothing recorded yet: the file is as this program first sees it.
    if (!m_look)
        return Verdict::Same;
    if (now.look == *m_look) {
        if (now.checkpoints)
            m_checkpoints = now.checkpoints;
        return Verdict::Same;
    }
    // Another SQLite user folded the log into the file (or started the log again after it).
    if (now.checkpoints && m_checkpoints && !(*now.checkpoints == *m_checkpoints)) {
        record(now, file.digest(now.look));
        return Verdict::Adopted;
    }
    // It is folding the log right now: its record moves once it has done.
    if (file.checkpointRunsElsewhere())
        return Verdict::Wait;
    std::optional<Digest> content = file.digest(now.look);
    if (!content)
        return Verdict::Wait;
    // The same content under a new look (its times set, the same bytes written again), content
    // that could not be read before, which nothing can confirm to be a copy, or a fold.
    bool explained = !m_digest || *content == *m_digest;
    if (!explained) {
        const std::optional<LogFrames> log = file.committedFrames(now);
        if (!log)
            return Verdict::Wait;
        explained = foldedFrom(*content, now.look.size, *log);
    }
    if (explained) {
        const std::optional<Checkpoints> kept = m_checkpoints;
        record(now, std::move(content));
        if (!now.checkpoints)
            m_checkpoints = kept;
        return Verdict::Adopted;
    }
    if (lostItsEnd(*content, now.look.size))
        return Verdict::Wait;
    m_changed.store(true, std::memory_order_release);
    return Verdict::Copy;
}

void FileJudge::wrote(const Look& after, std::size_t firstChunk,
                      const std::optional<Digest>& chunks) {
    m_look = after;
    if (!chunks)
        m_digest.reset();
    if (!m_digest)
        return;
    const std::size_t count =
        std::size_t((after.size + off_t(kDigestChunk) - 1) / off_t(kDigestChunk));
    m_digest->resize(count);
    for (std::size_t i = 0; i < chunks->size() && firstChunk + i < count; ++i)
        (*m_digest)[firstChunk + i] = (*chunks)[i];
}

void FileJudge::noteCheckpoints(const Sight& now) {
    if (!m_changed && m_look && now.look == *m_look && now.checkpoints)
        m_checkpoints = now.checkpoints;
}

} // namespace file_watch
