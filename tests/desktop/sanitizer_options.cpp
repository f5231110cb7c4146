// Sanitizer builds: Mesa's software GL driver, and the session bus SDL talks to, keep a
// few allocations for the life of the process. The driver is unloaded before the leak
// check runs, so its frames would have no name; keeping it mapped lets the check name it,
// and their leaks (not ours) are suppressed.
#include <dlfcn.h>

#include <initializer_list>

#if defined(__SANITIZE_ADDRESS__)
namespace {

struct KeepDriverLoaded {
  KeepDriverLoaded() {
    for (const char* driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                               "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"}) {
      ::dlopen(driver, RTLD_NOW | RTLD_NODELETE);
    }
  }
};
const KeepDriverLoaded keep_driver_loaded;

}  // namespace

extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\nleak:kms_swrast_dri.so\nleak:libLLVM\nleak:libgallium\n"
         "leak:libdbus-1.so\n";
}
#endif
