#!/usr/bin/env bash
# Sets up, builds and runs every test twice: a normal build and an
# AddressSanitizer + UndefinedBehaviorSanitizer build; then builds the fuzz
# targets with clang and runs each over its seeds once.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" || exit 1

jobs=$(nproc 2>/dev/null || echo 4)
status=0
summaries=()

run_build() {
  local name=$1; shift
  local dir="$root/build/$name"
  echo "=== $name build"
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null || return 1
  cmake --build "$dir" -j "$jobs" || return 1
  local log="$dir/ctest.log"
  ( cd "$dir" && ctest -j "$jobs" --output-on-failure --timeout 600 ) 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  summaries+=("$name: $(grep -E 'tests passed|tests failed' "$log" | tail -n 1)")
  return "$rc"
}

run_build normal -DCMAKE_BUILD_TYPE=RelWithDebInfo || status=1
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
run_build sanitize -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON || status=1

echo "=== fuzz smoke"
if "$root/scripts/fuzz.sh" -s; then
  summaries+=("fuzz smoke: every target read each of its seeds")
else
  summaries+=("fuzz smoke: FAILED")
  status=1
fi

echo "=== summary"
for s in "${summaries[@]}"; do echo "$s"; done
exit $status
