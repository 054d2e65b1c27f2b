#!/usr/bin/env bash
# Builds the fuzz target with clang (libFuzzer, ASan, UBSan) in build/fuzz
# and runs it for a fixed time per input kind. Not part of CI.
#   scripts/fuzz.sh [SECONDS_PER_KIND]   (default 300)
# Seeds come from tests/fixtures; new inputs and crashes land in build/fuzz/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-300}
"$root/scripts/setup.sh"
command -v clang++ >/dev/null || { echo "clang++ is needed for fuzzing" >&2; exit 1; }
build=$root/build/fuzz
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKORVANE_FUZZ=ON -DKORVANE_TESTS=OFF >/dev/null
cmake --build "$build" --target korvane_fuzz

# One seed folder per input kind; the first byte of a seed picks the kind.
# A kind whose run finds a fault does not stop the others; the script ends
# with a non-zero status when any did.
failed=0
for kind in 0 1 2 3; do
  seeds=$build/seeds/$kind
  rm -rf "$seeds"; mkdir -p "$seeds"
  case $kind in
    0) pattern='*.pas' ;;
    1) pattern='*.dpr' ;;
    2) pattern='*.dfm' ;;
    3) pattern='*.inc' ;;
  esac
  n=0
  while IFS= read -r -d '' f; do
    { printf "\\x0$kind"; cat "$f"; } > "$seeds/seed$n"
    n=$((n + 1))
  done < <(find "$root/tests/fixtures" -name "$pattern" -size -64k -print0)
  [ "$n" -gt 0 ] || printf "\\x0$kind" > "$seeds/empty"
  corpus=$build/corpus/$kind
  mkdir -p "$corpus"
  echo "== input kind $kind: $n seeds, $seconds s"
  (cd "$build" && ./fuzz/korvane_fuzz -max_total_time="$seconds" -timeout=10 \
     -rss_limit_mb=4096 -max_len=65536 -artifact_prefix="$build/crash-$kind-" \
     "$corpus" "$seeds") || { echo "== input kind $kind: fault found (see build/fuzz/crash-$kind-*)"; failed=1; }
done
exit $failed
