// Sanitizer builds: Mesa's software GL driver, and the session bus SDL talks to, keep a
// few allocations for the life of the process. The driver is unloaded before the leak
// check runs, so its frames would have no name; keeping it mapped lets the check name it,
// and their leaks (not ours) are suppressed.
//
// The leak check of this program runs when the last test has finished, before exit: at
// exit the driver's and the C library's own handlers end threads and unmap memory while
// LeakSanitizer stops the threads and scans them, which under load once killed its tracer
// ("Tracer caught signal 11") after every test had passed. Run in-process here, the check
// sees a quiet process; a leak still fails the program and the check at exit is skipped.
#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
namespace {

// Names the threads besides the main one that are still running, so a thread that
// outlives its owner shows up in the log instead of racing the leak check.
void report_other_threads() {
  DIR* tasks = ::opendir("/proc/self/task");
  if (tasks == nullptr) return;
  const std::string self = std::to_string(::getpid());
  while (const dirent* entry = ::readdir(tasks)) {
    const std::string id = entry->d_name;
    if (id == "." || id == ".." || id == self) continue;
    std::string name;
    std::getline(std::ifstream("/proc/self/task/" + id + "/comm"), name);
    std::fprintf(stderr, "leak check: thread %s (%s) still runs after the tests\n", id.c_str(),
                 name.c_str());
  }
  ::closedir(tasks);
}

class LeakCheckBeforeExit : public ::testing::Environment {
 public:
  void TearDown() override {
    report_other_threads();
    __lsan_do_leak_check();
  }
};
::testing::Environment* const leak_check_before_exit =
    ::testing::AddGlobalTestEnvironment(new LeakCheckBeforeExit);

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
