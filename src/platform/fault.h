// Test-only switch that makes the n-th file operation or the n-th memory
// allocation fail, or ends the process at the n-th write or flush of a file
// (as a crash would), so that tests can walk every failure point of a
// command; and one that denies writing.
// It exists in the test build of the core alone (VANDU_TEST_HOOKS); in the
// shipped build Hit is a constant false and the checks compile away.
// Disarmed it costs one comparison per call.
#pragma once
#include <cstdint>

namespace fault {

// kDenyWrite refuses opens for writing with "access denied" (a file that the
// user may read but not write).
enum Kind { kFile = 0, kAlloc = 1, kCrash = 2, kDenyWrite = 3 };

#ifdef VANDU_TEST_HOOKS
// The exit code of a process that the crash switch ended.
constexpr int kCrashExitCode = 86;
// Fail the n-th call (1-based) of the kind from now on, and with andAfter
// every later call too; n = 0 disarms.
void Arm(Kind kind, uint32_t n, bool andAfter = false);
void DisarmAll();
// Calls of the kind counted since the last Arm or Reset.
uint32_t Count(Kind kind);
void Reset();
// True when this call must fail; counts the call.
bool Hit(Kind kind);
// Ends the process at once, without cleaning up, when the crash switch hits
// this write or flush; counts it.
void CrashPoint();
#else
constexpr bool Hit(Kind) { return false; }
inline void CrashPoint() {}
#endif

}  // namespace fault
