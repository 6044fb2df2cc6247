/*
 * Packs a LogBase into one byte record closed by a hash, and gives it back only when length, hash,
 * mark and count all agree. noteLogBase decides when a record is due and hands writeLogBase the
 * log's salts with the judge's digest. readLogBase takes the fields in the order writeLogBase put
 * them, so the two must change together.
 */
#include "platform/db/logbase.h"

#include "platform/db/descriptor.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace file_watch {

namespace {

// The record's layout: this mark, the salts, the file's size, the number of hashes, the hashes,
// and a hash of all before it (in the machine's byte order: it never leaves the machine).
constexpr char kMark[16] = "varnel-wal-base";

void put(std::vector<unsigned char>& out, const void* bytes, std::size_t size) {
    const auto* at = static_cast<const unsigned char*>(bytes);
    out.insert(out.end(), at, at + size);
}

// `at` must not lie past the end, or the unsigned subtraction wraps; it moves only after a full
// read, which keeps that true.
template <typename T> bool take(const std::vector<unsigned char>& in, std::size_t& at, T* out) {
    if (in.size() - at < sizeof(T))
        return false;
    std::memcpy(out, in.data() + at, sizeof(T));
    at += sizeof(T);
    return true;
}

} // namespace

std::string logBasePath(const std::string& database) {
    return database + "-wal-base";
}

bool writeLogBase(const std::string& database, const LogBase& base) {
    std::vector<unsigned char> bytes;
    // The 24 bytes are the two 4-byte salts, the 8-byte size and the 8-byte count; the last 8 are
    // the closing hash.
    bytes.reserve(sizeof kMark + 24 + base.digest.size() * 8 + 8);
    put(bytes, kMark, sizeof kMark);
    put(bytes, base.salts.data(), base.salts.size());
    const std::int64_t size = base.size;
    put(bytes, &size, sizeof size);
    const std::uint64_t count = base.digest.size();
    put(bytes, &count, sizeof count);
    put(bytes, base.digest.data(), base.digest.size() * sizeof(std::uint64_t));
    const std::uint64_t check = chunkHash(bytes.data(), bytes.size());
    put(bytes, &check, sizeof check);

    const std::string path = logBasePath(database);
    std::string temporary = path + ".XXXXXX";
    Descriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!out)
        return false;
    // The close comes before the rename because it can still report a failed write; on failure the
    // temporary file goes and an earlier record stays as it was.
    if (out.writeAll(bytes.data(), bytes.size()) && out.close() &&
        ::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}

std::optional<LogBase> readLogBase(const std::string& database) {
    const Descriptor in(::open(logBasePath(database).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    // The 32 bytes are salts, size, count and closing hash: the shortest record accepted has 48
    // bytes and no hashes.
    if (!in || ::fstat(in.get(), &st) != 0 || st.st_size < off_t(sizeof kMark + 32))
        return std::nullopt;
    std::vector<unsigned char> bytes(std::size_t(st.st_size));
    if (!in.readAt(bytes.data(), bytes.size(), 0))
        return std::nullopt;
    std::uint64_t check = 0;
    std::memcpy(&check, bytes.data() + bytes.size() - sizeof check, sizeof check);
    bytes.resize(bytes.size() - sizeof check);
    if (check != chunkHash(bytes.data(), bytes.size()) ||
        std::memcmp(bytes.data(), kMark, sizeof kMark) != 0)
        return std::nullopt;
    LogBase base;
    std::size_t at = sizeof kMark;
    std::int64_t size = 0;
    std::uint64_t count = 0;
    // The count must match what is left exactly: a 72-byte file leaves 72 - 16 - 24 - 8 = 24
    // bytes, so only 3 passes. Dividing the remainder instead of multiplying the count avoids
    // overflow, and the file's size bounds the resize below.
    if (!take(bytes, at, &base.salts) || !take(bytes, at, &size) || !take(bytes, at, &count) ||
        count != (bytes.size() - at) / sizeof(std::uint64_t) ||
        (bytes.size() - at) % sizeof(std::uint64_t) != 0)
        return std::nullopt;
    base.size = off_t(size);
    base.digest.resize(count);
    std::memcpy(base.digest.data(), bytes.data() + at, count * sizeof(std::uint64_t));
    return base;
}

Salts saltsOf(const Checkpoints& checkpoints) {
    Salts salts;
    std::memcpy(salts.data(), &checkpoints.salt1, 4);
    std::memcpy(salts.data() + 4, &checkpoints.salt2, 4);
    return salts;
}

void noteLogBase(const char* database, const FileJudge& judge, const Sight& now,
                 std::optional<Salts>& last) {
    // The digest belongs to the file as the judge last looked at it, so it may be paired with
    // these salts only while that look equals the present one.
    if (!now.checkpoints || judge.changed() || !judge.look() || !(*judge.look() == now.look) ||
        !judge.digest())
        return;
    const Salts salts = saltsOf(*now.checkpoints);
    if (last == salts)
        return;
    // Tried once for these salts, also when it fails (a full disk): every write would try again.
    last = salts;
    writeLogBase(database, {salts, now.look.size, *judge.digest()});
}

} // namespace file_watch
