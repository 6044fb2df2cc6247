#include "platform/cpu/vectorstate.h"

void ClearVectorState() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // The instruction faults where the processor lacks AVX or the system does not keep its
    // state; the library's check reads both, once. It zeroes the upper halves alone, which code
    // built for SSE never holds values in.
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx)
        asm volatile("vzeroupper");
#endif
}
