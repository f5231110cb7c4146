// Sanitizer settings built into every test program of the sanitizer build, so a test run
// by hand checks exactly as the suite does. Options given in the environment still win.
extern "C" {

const char* __asan_default_options() {
  return "detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1";
}

// Leaks of system libraries that are not ours, each with its reason, live in one
// checked-in file.
const char* __lsan_default_options() {
  return "suppressions=" HUNTSCOPE_SOURCE_DIR "/scripts/lsan-suppressions.txt:print_suppressions=0";
}

const char* __ubsan_default_options() {
  return "print_stacktrace=1:halt_on_error=1";
}

}  // extern "C"
