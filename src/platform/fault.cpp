/*
 * Per-kind counters behind the test switches: Hit counts every call and, once Arm has set a
 * 1-based target, fails at it. DisarmAll clears the targets but keeps the counts running.
 */
#include "platform/fault.h"

#include <cstdlib>

namespace fault {
namespace {
constexpr int kKinds = 4;
uint32_t gFailAt[kKinds];
uint32_t gCount[kKinds];
bool gAndAfter[kKinds];
}  // namespace

void Arm(Kind kind, uint32_t n, bool andAfter) {
    gFailAt[kind] = n;
    gAndAfter[kind] = andAfter;
    gCount[kind] = 0;
}

void DisarmAll() {
    for (uint32_t& n : gFailAt) n = 0;
}

uint32_t Count(Kind kind) { return gCount[kind]; }

void Reset() {
    for (uint32_t& n : gCount) n = 0;
}

// Armed at 3: calls 1 and 2 pass and call 3 fails; later calls fail only with andAfter.
bool Hit(Kind kind) {
    ++gCount[kind];
    if (gFailAt[kind] == 0) return false;
    return gAndAfter[kind] ? gCount[kind] >= gFailAt[kind] : gCount[kind] == gFailAt[kind];
}

void CrashPoint() {
    if (Hit(kCrash)) std::_Exit(kCrashExitCode);
}

}  // namespace fault
