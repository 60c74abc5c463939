/*
 * Builds a host whose entry point is the linked core's LinkedCoreEntry rather than a loaded
 * library.
 */
#include "support/linked_core.h"

#include "linked_entry.h"

namespace linkedcore {

std::unique_ptr<vhost::Host> NewHost(const vhost::Options& options) {
    return vhost::Host::CreateWithEntry(&vhost::LinkedCoreEntry, options);
}

}  // namespace linkedcore
