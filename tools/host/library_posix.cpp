// Native build: the core is linked in.
#include "core_entry.h"
#include "library.h"

namespace vhost {

std::unique_ptr<Library> OpenLibrary(const std::string&, std::string*) {
    return LinkedEntryLibrary(CoreEntry());
}

}  // namespace vhost
