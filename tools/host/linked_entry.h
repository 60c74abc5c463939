// The entry point of the core linked into the program (the native build, and
// tests that drive the test build of the core), seen through EntryFn without
// calling it through a pointer of another type.
#pragma once
#include <cstdint>

#include "platform/abi.h"

namespace vhost {

int32_t VANDU_STDCALL LinkedCoreEntry(int32_t message, void* objRef, uint32_t p1, uint32_t p2,
                                      uint32_t reserved, void* callback);

}  // namespace vhost
