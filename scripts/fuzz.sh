#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang into build-fuzz/ (or $HUNTSCOPE_FUZZ_BUILD_DIR)
# and runs each one for $HUNTSCOPE_FUZZ_SECONDS seconds (default 30), starting from its
# checked-in corpus under fuzz/corpus/<harness>/. Inputs the fuzzer finds interesting are
# kept in the build folder, never in the source tree. Fails on any crash, leak, time-out
# or sanitizer report; the input that caused it is saved beside the log and its path
# printed, to be turned into a regression test.
# Arguments: names of harnesses to run (default: all).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${HUNTSCOPE_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${HUNTSCOPE_FUZZ_SECONDS:-30}
jobs=${HUNTSCOPE_FUZZ_JOBS:-$(nproc)}
# One fixed seed by default: the test command then walks the same inputs on every run and
# fails on a change rather than on a lucky draw. 0 lets libFuzzer draw a seed, for the
# longer runs that hunt for new faults.
seed=${HUNTSCOPE_FUZZ_SEED:-1}

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
# A configuration of its own: clang, coverage feedback and sanitizers on every library,
# only the harnesses as targets, -O1 with line tables as in the sanitizer passes. The g++
# builds are not touched.
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build_dir" "${generator[@]}" \
    -DHUNTSCOPE_FUZZ=ON -DHUNTSCOPE_BENCH=OFF -DHUNTSCOPE_WERROR=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
fi
cmake --build "$build_dir" --target fuzzers --parallel "$(nproc)"

harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for dir in "$root"/fuzz/corpus/*/; do harnesses+=("$(basename "$dir")"); done
fi

out="$build_dir/runs"
mkdir -p "$out"
run_one() {
  local name=$1
  local work="$out/$name"
  mkdir -p "$work/corpus" "$work/artifacts"
  rm -f "$work/artifacts/"*
  # Inputs that once crashed a harness are seeds too, so every run tries them again.
  local regressions=""
  if [ -d "$root/fuzz/regressions/$name" ]; then regressions="$root/fuzz/regressions/$name"; fi
  # -rss_limit_mb also caps single allocations: a hostile header must not be able to make
  # a decoder ask for gigabytes.
  if "$build_dir/fuzz/fuzz_$name" -max_total_time="$seconds" -seed="$seed" -timeout=10 -rss_limit_mb=2048 \
       -max_len=65536 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
       "$work/corpus" "$root/fuzz/corpus/$name" $regressions >"$work/log" 2>&1; then
    echo "fuzz $name: $(grep -o 'number_of_executed_units: [0-9]*' "$work/log" | grep -o '[0-9]*$') runs in ${seconds}s, clean"
  else
    echo "fuzz $name: FAILED, see $work/log"
    grep -E 'ERROR|SUMMARY|runtime error' "$work/log" | head -5
    ls "$work/artifacts/" | sed "s|^|  input kept: $work/artifacts/|"
    return 1
  fi
}
export -f run_one
export out seconds seed build_dir root
printf '%s\n' "${harnesses[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
