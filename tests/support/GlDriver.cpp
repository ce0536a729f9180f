/*
 * Walks the modules loaded in this process, collects those whose path contains a Mesa or LLVM
 * driver name, and then pins each one in memory.
 */
#include "GlDriver.h"

#include <dlfcn.h>
#include <link.h>
#include <string>
#include <vector>

namespace testing_support {

void KeepGlDriverLoaded() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            std::string name = info->dlpi_name ? info->dlpi_name : "";
            for (const char* part : {"_dri.so", "libgallium", "libEGL_mesa", "libLLVM", "libglapi"}) {
                if (name.find(part) != std::string::npos) {
                    static_cast<std::vector<std::string>*>(out)->push_back(name);
                    break;
                }
            }
            return 0;
        },
        &drivers);
    for (const auto& d : drivers) {
        // RTLD_NOLOAD loads nothing new: it only finds a module already present, on which
        // RTLD_NODELETE then sets the lasting mark.
        dlopen(d.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

} // namespace testing_support
