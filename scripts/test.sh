#!/usr/bin/env bash
# The one command that installs what is missing, builds and runs every test, in passes:
#   normal    the build in build/ (or $HUNTSCOPE_BUILD_DIR) and its whole suite;
#   sanitize  the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer in
#             build-asan/ (or $HUNTSCOPE_ASAN_BUILD_DIR): any memory error, leak or
#             undefined behaviour fails its test. The whole campaigns in turn and the kill
#             loop run in the normal pass only: under the sanitizers they cost more than
#             the rest of the pass, the kill loop ends every program by SIGKILL before a
#             leak check, and a hundred missions in one process (kept here) reaches the
#             same code over and over;
#   threads   the tests that start threads (audio mixer, web client, navigation mesh build)
#             built with ThreadSanitizer in build-tsan/ (or $HUNTSCOPE_TSAN_BUILD_DIR): any
#             data race or lock-order problem fails its test;
#   format    clang-format and clang-tidy on the C++ files changed since the merge base
#             with main (scripts/format-check.sh);
#   fuzz      the libFuzzer harnesses of fuzz/ built with clang in build-fuzz/, each run
#             for $HUNTSCOPE_FUZZ_SECONDS seconds (default 30) from its corpus; any crash,
#             leak, hang or sanitizer report fails (scripts/fuzz.sh).
# HUNTSCOPE_TEST_PASSES chooses passes (default: all, in this order); each pass must be
# green before the next starts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
passes=${HUNTSCOPE_TEST_PASSES:-normal sanitize threads format fuzz}
bash "$root/scripts/setup.sh"

run_suite() {
  local build_dir=$1
  shift
  # Warnings are errors here and in CI, not in a player's own build.
  HUNTSCOPE_BUILD_DIR=$build_dir bash "$root/scripts/build.sh" -DHUNTSCOPE_WERROR=ON "$@"
  (cd "$build_dir" && ctest --output-on-failure --parallel "$(nproc)" --timeout 900 \
    ${HUNTSCOPE_SKIP_TESTS:+--exclude-regex "$HUNTSCOPE_SKIP_TESTS"})
}

# The sanitizer builds compile with -O1 and line tables only (-g1): the sanitizers' reports
# still name file and line, and these builds cost half the compiler time of -O2 with full
# debug information (they were the largest part of the command's time on two cores).
checked_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
               "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")

for pass in $passes; do
  echo "test: pass $pass"
  case $pass in
    normal) run_suite "${HUNTSCOPE_BUILD_DIR:-$root/build}" ;;
    sanitize)
      HUNTSCOPE_SKIP_TESTS='AllMissionsTest|KillLoopTest' run_suite "${HUNTSCOPE_ASAN_BUILD_DIR:-$root/build-asan}" \
        -DHUNTSCOPE_SANITIZE=ON -DHUNTSCOPE_BENCH=OFF "${checked_flags[@]}" ;;
    threads)
      HUNTSCOPE_BUILD_TARGETS=test_threads run_suite "${HUNTSCOPE_TSAN_BUILD_DIR:-$root/build-tsan}" \
        -DHUNTSCOPE_THREAD_SANITIZE=ON -DHUNTSCOPE_BENCH=OFF "${checked_flags[@]}" ;;
    format) bash "$root/scripts/format-check.sh" ;;
    fuzz) bash "$root/scripts/fuzz.sh" ;;
    *) echo "test: unknown pass $pass" >&2; exit 2 ;;
  esac
done
echo "test: every pass is green ($passes)"
