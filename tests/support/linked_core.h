// A substitute host driving the test build of the core linked into the test
// program (with its fault and crash hooks), on every platform: on Windows
// the host would otherwise load the shipped DLL, which has none.
#pragma once
#include <memory>

#include "host.h"

namespace linkedcore {

std::unique_ptr<vhost::Host> NewHost(const vhost::Options& options = vhost::Options());

}  // namespace linkedcore
