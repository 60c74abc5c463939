// A substitute host that drives the core linked into the test program (the
// test build, with its hooks) rather than a loaded library, in either build.
#pragma once
#include <memory>

#include "host.h"

namespace linkedhost {

std::unique_ptr<vhost::Host> New(const vhost::Options& options = vhost::Options());

}  // namespace linkedhost
