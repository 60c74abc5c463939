/*
 * Keeps two tallies per kind of object, one for objects made and one for objects released, in
 * file-local arrays that Reset sets back to zero.
 */
#include "platform/window_counts.h"

namespace wincount {
namespace {
int32_t gMade[kKinds];
int32_t gReleased[kKinds];
}  // namespace

// A leak of kind k shows as MadeOf(k) exceeding ReleasedOf(k).
void Made(Kind kind) { ++gMade[kind]; }
void Released(Kind kind) { ++gReleased[kind]; }
int32_t MadeOf(Kind kind) { return gMade[kind]; }
int32_t ReleasedOf(Kind kind) { return gReleased[kind]; }

void Reset() {
    for (int32_t k = 0; k < kKinds; ++k) gMade[k] = gReleased[k] = 0;
}

}  // namespace wincount
