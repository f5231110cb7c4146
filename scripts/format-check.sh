#!/usr/bin/env bash
# The format pass of the test command: clang-format and clang-tidy (.clang-tidy) on the C++
# files changed since the merge base with $HUNTSCOPE_FORMAT_BASE (default main), so old
# files are held to the rules once someone touches them. clang-tidy reads the compile
# commands of the normal build (build/ or $HUNTSCOPE_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
base_ref=${HUNTSCOPE_FORMAT_BASE:-main}
build_dir=${HUNTSCOPE_BUILD_DIR:-$root/build}
if ! base=$(git merge-base HEAD "$base_ref" 2>/dev/null); then
  echo "format: no merge base with $base_ref; nothing to compare against"
  exit 0
fi
# Committed changes and those still in the working tree, deleted files left out.
mapfile -t files < <({ git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h';
                       git diff --name-only --diff-filter=d HEAD -- '*.cpp' '*.h'; } | sort -u)
if [ ${#files[@]} -eq 0 ]; then
  echo "format: no C++ file changed since $(git rev-parse --short "$base")"
  exit 0
fi
status=0
if ! clang-format-14 --dry-run --Werror "${files[@]}"; then
  echo "format: run clang-format-14 -i on the files above" >&2
  status=1
fi
if [ ! -f "$build_dir/compile_commands.json" ]; then
  echo "format: $build_dir/compile_commands.json missing (build first)" >&2
  exit 1
fi
# Sources the normal build compiles; the fuzz harnesses and the sanitizer-only files are
# built in other configurations, with flags this build does not know.
sources=()
for f in "${files[@]}"; do
  case $f in
    *.cpp) if grep -qF "\"file\": \"$root/$f\"" "$build_dir/compile_commands.json"; then sources+=("$f"); fi ;;
  esac
done
if [ ${#sources[@]} -gt 0 ]; then
  if ! printf '%s\n' "${sources[@]}" |
       xargs -P "$(nproc)" -n 4 clang-tidy-14 -p "$build_dir" --quiet \
         --extra-arg=-Wno-unknown-warning-option 2>/dev/null; then
    status=1
  fi
fi
if [ $status -eq 0 ]; then echo "format: ${#files[@]} changed files clean"; fi
exit $status
