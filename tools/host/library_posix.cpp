// Native build: the core is linked in.
#include "library.h"
#include "linked_entry.h"

namespace vhost {

std::unique_ptr<Library> OpenLibrary(const std::string&, std::string*) {
    return LinkedEntryLibrary(&LinkedCoreEntry);
}

}  // namespace vhost
