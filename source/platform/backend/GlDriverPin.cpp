#include "GlDriverPin.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTRANE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELTRANE_ASAN 1
#endif

#ifdef VELTRANE_ASAN
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>
#endif

namespace platform {

#ifdef VELTRANE_ASAN
namespace {

// The driver and what it loads for itself: its gallium core, its LLVM, the EGL vendor library
// that loaded it and the GL dispatch it shares with it.
int CollectDriver(dl_phdr_info* info, size_t, void* data) {
    const char* name = info->dlpi_name;
    if (!name) {
        return 0;
    }
    for (const char* part : {"_dri.so", "libgallium", "libEGL_mesa", "libLLVM", "libglapi"}) {
        if (std::strstr(name, part)) {
            static_cast<std::vector<std::string>*>(data)->emplace_back(name);
            break;
        }
    }
    return 0;
}

} // namespace

void PinGlDriversForLeakCheck() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(CollectDriver, &drivers);
    for (const std::string& driver : drivers) {
        // Loads nothing: takes a reference to the library already there, never given back, and
        // marks it never to be unloaded.
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}
#else
void PinGlDriversForLeakCheck() {}
#endif

} // namespace platform
