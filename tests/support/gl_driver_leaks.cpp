// Mesa's software driver (llvmpipe) keeps some memory until the process ends, and SDL unloads it
// before LeakSanitizer looks, so the leaks would show without a name. The driver is kept loaded here
// so that the reports name it, and the sanitizer build leaves the driver's own memory out of them;
// every leak in the game's code is still reported.
#include <dlfcn.h>

#include <initializer_list>

namespace {

struct KeepDriverLoaded {
    KeepDriverLoaded() {
        for (const char* lib : {"libEGL_mesa.so.0", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);   // absent elsewhere: nothing to keep
    }
} keepDriverLoaded;

}  // namespace

extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier): LeakSanitizer's hook
    return "leak:swrast_dri.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libLLVM\n";
}
