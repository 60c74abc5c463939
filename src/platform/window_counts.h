// Test-only counts of the window-system objects that the window layer makes
// and releases: device contexts, fonts, brushes, regions and scroll bars.
// Both bodies of the layer count through here; a soak test of many windows
// then proves that every object made was released. It exists in the test
// build of the core alone (VANDU_TEST_HOOKS); in the shipped build the
// counting calls are empty and compile away.
#pragma once
#include <cstdint>

namespace wincount {

enum Kind { kDC = 0, kFont, kBrush, kRegion, kScrollBar, kKinds };

#ifdef VANDU_TEST_HOOKS
void Made(Kind kind);
void Released(Kind kind);
int32_t MadeOf(Kind kind);
int32_t ReleasedOf(Kind kind);
void Reset();
#else
inline void Made(Kind) {}
inline void Released(Kind) {}
#endif

}  // namespace wincount
