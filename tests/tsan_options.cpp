// ThreadSanitizer settings built into the threaded tests (tests/threads.cmake), so a test
// run by hand checks exactly as the pass does. Options given in the environment still win.
extern "C" {

// Any data race or lock-order problem ends the test that shows it.
const char* __tsan_default_options() {
  return "halt_on_error=1:second_deadlock_stack=1";
}

// Reports that are not about our code, each with its reason. The web tests' HTTP server
// (Debian's cpp-httplib, not built with the sanitizer) hands requests between its own
// worker threads in code the sanitizer cannot see; both sides of each such race are
// inside the library.
const char* __tsan_default_suppressions() {
  return "race:libcpp-httplib.so\n";
}

}  // extern "C"
