#include "platform/cpu/vectorstate.h"
#include "platform/db/connection.h"
#include "support/scratchdb.h"

#include <QImage>
#include <gtest/gtest.h>
#include <optional>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#endif

namespace {

// Whether the upper halves of the vector registers are in use, as the processor records it
// (XGETBV with ECX = 1, AVX bit); none where it cannot tell.
std::optional<bool> upperHalvesInUse() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__builtin_cpu_supports("avx") || !__get_cpuid_count(0xd, 1, &eax, &ebx, &ecx, &edx) ||
        (eax & (1u << 2)) == 0) // the processor answers XGETBV with ECX = 1
        return std::nullopt;
    unsigned low = 0, high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return (low & 4) != 0;
#else
    return std::nullopt;
#endif
}

// A solid fill as a paint does it: where Qt takes its AVX2 path, it leaves the upper halves in
// use.
bool paintLeftThemInUse() {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return upperHalvesInUse().value_or(false);
}

// On any processor the call returns: it runs no instruction that the processor lacks (where
// it does, the test program ends with an illegal instruction).
TEST(VectorStateTest, ClearingRunsOnAnyProcessor) {
    ClearVectorState();
    ClearVectorState();
}

TEST(VectorStateTest, ClearingMarksTheUpperHalvesUnused) {
    if (!paintLeftThemInUse())
        GTEST_SKIP() << "a fill leaves no upper halves in use on this processor";
    ClearVectorState();
    EXPECT_EQ(upperHalvesInUse(), false);
}

// A statement prepared after a paint steps with the upper halves unused.
TEST(VectorStateTest, PreparingAStatementClearsWhatAPaintLeft) {
    ScratchDb db(QStringLiteral("CREATE TABLE t (v); INSERT INTO t VALUES (1);"));
    const auto conn = Connection::open(db.path());
    if (!paintLeftThemInUse())
        GTEST_SKIP() << "a fill leaves no upper halves in use on this processor";
    const StatementPtr stmt = conn->prepare(QStringLiteral("SELECT v FROM t"));
    EXPECT_EQ(upperHalvesInUse(), false);
}

} // namespace
