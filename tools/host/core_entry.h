// The core's entry point seen as the host calls an external, for programs
// that link the core: the native build's host, and test programs of either
// build that drive the test build of the core. Linking a program that uses it
// needs the core.
#pragma once
#include "host.h"

namespace vhost {

EntryFn CoreEntry();

}  // namespace vhost
