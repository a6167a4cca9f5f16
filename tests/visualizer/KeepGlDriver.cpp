#include "KeepGlDriver.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <initializer_list>

namespace VisualizerTest {

namespace {

int KeepIfDriver(dl_phdr_info* Info, size_t, void*) {
    const char* Name = Info->dlpi_name;
    if (Name == nullptr || Name[0] == '\0') {
        return 0;
    }
    for (const char* Driver : {"libGLX_mesa", "_dri.so", "libgallium"}) {
        if (std::strstr(Name, Driver) != nullptr) {
            // Takes a reference that is never given back, and marks the library resident.
            dlopen(Name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
    }
    return 0;
}

}  // namespace

void KeepGlDriverLoaded() {
    dl_iterate_phdr(KeepIfDriver, nullptr);
}

}  // namespace VisualizerTest
