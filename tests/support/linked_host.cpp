/*
 * Builds a host that drives the entry CoreEntry returns, passing the options through unchanged.
 */
#include "support/linked_host.h"

#include "core_entry.h"

namespace linkedhost {

std::unique_ptr<vhost::Host> New(const vhost::Options& options) {
    return vhost::Host::CreateWithEntry(vhost::CoreEntry(), options);
}

}  // namespace linkedhost
