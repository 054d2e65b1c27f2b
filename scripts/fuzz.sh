#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) in build/fuzz
# and runs each for a fixed time.
#   scripts/fuzz.sh [-p] [SECONDS] [TARGET...]
#   scripts/fuzz.sh -s
# SECONDS: per target and, for the whole-run target, per input kind
# (default 300). TARGET: any of korvane unitgraph linescan tokenizer
# unitparser formparser (default all). -p runs the targets side by side, one core each.
# Seeds come from tests/fixtures and, when it is there, the corpus
# (KORVANE_CORPUS_DIR, default ../shared/corpus; read only, copied into the
# working folder only). The working folder is KORVANE_FUZZ_DIR (default
# build/fuzz): new inputs land in its corpus/<target>, faults in
# crash-<target>-*, the last statistics lines of each run in <target>.log.
#
# -s, the smoke run that CI makes (scripts/test.sh): every target, side by
# side, reads each of its seeds from tests/fixtures once and stops; a
# target that cannot start or that meets a fault on a seed fails it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
parallel=0
smoke=0
if [ "${1:-}" = "-p" ]; then parallel=1; shift; fi
if [ "${1:-}" = "-s" ]; then smoke=1; parallel=1; shift; fi
seconds=${1:-300}
[ $# -gt 0 ] && shift
targets=${*:-korvane unitgraph linescan tokenizer unitparser formparser}
corpus_dir=${KORVANE_CORPUS_DIR:-$root/../shared/corpus}

"$root/scripts/setup.sh"
command -v clang++ >/dev/null || { echo "clang++ is needed for fuzzing" >&2; exit 1; }
build=$root/build/fuzz
work=${KORVANE_FUZZ_DIR:-$build}
mkdir -p "$work"
work=$(cd "$work" && pwd)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKORVANE_FUZZ=ON -DKORVANE_TESTS=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" --target $(for t in $targets; do printf '%s_fuzz ' "$t"; done)

# Seeds: OPTION_BYTES (printf escapes) in front of every file that find
# lists with the given arguments, into the seed folder of a target.
add_seeds() {
  local dir=$1 options=$2 n
  shift 2
  n=$(find "$dir" -type f | wc -l)
  while IFS= read -r -d '' f; do
    { printf "$options"; cat "$f"; } > "$dir/seed$n"
    n=$((n + 1))
  done < <(find "$@" -print0 2>/dev/null)
}
unit_files=(-type f '(' -iname '*.pas' -o -iname '*.dpr' -o -iname '*.dpk' -o -iname '*.inc' ')'
            -size -16k)
form_files=(-type f -iname '*.dfm' -size -64k)
sources=("$root/tests/fixtures")
[ $smoke = 0 ] && [ -d "$corpus_dir" ] && sources+=("$corpus_dir")

# The common options; the in-memory targets keep their run state between
# inputs on purpose, so libFuzzer's leak check is off for them (memory that
# grows without bound still ends the run at the RSS limit).
common=(-timeout=10 -rss_limit_mb=4096 -dict="$root/fuzz/Delphi.dict" -print_final_stats=1)
# The targets free every block at once when they are given back and keep
# no allocation stacks: the quarantine and the stack traces of the
# sanitizer's allocator cost more than a whole input. A fault they find is
# read again with the default options for the full report:
#   build/fuzz/fuzz/<target>_fuzz <working folder>/crash-<target>-...
memory_options=quarantine_size_mb=0:malloc_context_size=0

run() {
  local name=$1 seeds=$2
  shift 2
  local asan_options=$memory_options${ASAN_OPTIONS:+:$ASAN_OPTIONS}
  local folders=("$seeds") what="$seconds s"
  if [ $smoke = 1 ]; then
    what="each seed once"
    set -- "$@" -runs=0
  else
    local corpus=$work/corpus/$name
    mkdir -p "$corpus"
    folders=("$corpus" "$seeds")
    set -- "$@" -max_total_time="$seconds"
  fi
  echo "== $name: $(find "$seeds" -type f | wc -l) seeds, $what"
  (cd "$work" && ASAN_OPTIONS=$asan_options UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
     "$build/fuzz/${name%%-*}_fuzz" "${common[@]}" "$@" \
     -artifact_prefix="$work/crash-$name-" "${folders[@]}") > "$work/$name.log" 2>&1 ||
    { echo "== $name: fault found (see $work/crash-$name-* and $work/$name.log)"
      tail -n 40 "$work/$name.log"; return 1; }
  grep -E '^#[0-9]+[[:space:]]+DONE|^stat::' "$work/$name.log" || true
}

# The whole-run target: one seed folder per input kind; the first byte of a
# seed picks the kind (0 unit, 1 project, 2 form file, 3 include file).
run_korvane() {
  local failed=0 kind pattern
  for kind in 0 1 2 3; do
    case $kind in
      0) pattern='*.pas' ;;
      1) pattern='*.dpr' ;;
      2) pattern='*.dfm' ;;
      3) pattern='*.inc' ;;
    esac
    local seeds=$work/seeds/korvane-$kind
    rm -rf "$seeds"; mkdir -p "$seeds"
    add_seeds "$seeds" "\\x0$kind" "$root/tests/fixtures" -type f -name "$pattern" -size -64k
    [ -n "$(ls -A "$seeds")" ] || printf "\\x0$kind" > "$seeds/empty"
    # A whole run makes much that the entropic schedule weighs, for nothing.
    run "korvane-$kind" "$seeds" -max_len=65536 -entropic=0 || failed=1
  done
  return $failed
}

# The unit-graph target: each program of the sources with the units of its
# folder, renamed to the target's unit names (fuzz/UnitSet.h).
run_unitgraph() {
  local seeds=$work/seeds/unitgraph
  rm -rf "$seeds"; mkdir -p "$seeds"
  find "${sources[@]}" -type f -iname '*.dpr' -size -16k -print0 |
    xargs -0 python3 "$root/scripts/fuzz-graph-seeds.py" "$seeds" >/dev/null
  run unitgraph "$seeds" -max_len=65536 -entropic=0
}

# The in-memory targets read two option bytes (compiler, flags) before
# the text; the form target one (compiler). Seeds use the defaults (0); the
# fixtures also come with Delphi 7 and the flags that widen the reading
# (see the head of each target).
prepare() {
  local name=$1 seeds=$work/seeds/$1
  rm -rf "$seeds"; mkdir -p "$seeds"
  case $name in
    formparser)
      add_seeds "$seeds" '\x00' "${sources[@]}" "${form_files[@]}"
      find "${sources[@]}" "${form_files[@]}" -print0 |
        xargs -0 python3 "$root/scripts/fuzz-form-seeds.py" "$seeds" 0 >/dev/null ;;
    *)
      local flags
      case $name in
        linescan) flags='\x3f' ;;
        tokenizer) flags='\x07' ;;
        unitparser) flags='\x0c' ;;
      esac
      add_seeds "$seeds" '\x00\x00' "${sources[@]}" "${unit_files[@]}"
      add_seeds "$seeds" "\\x05$flags" "$root/tests/fixtures" "${unit_files[@]}"
      # The tokenizer also reads the fixtures across a refill of its buffer.
      if [ "$name" = tokenizer ]; then
        add_seeds "$seeds" '\x00\x08\x40' "$root/tests/fixtures" "${unit_files[@]}"
      fi ;;
  esac
}

status=0
pids=()
for t in $targets; do
  case $t in
    korvane)
      if [ $parallel = 1 ]; then run_korvane & pids+=($!); else run_korvane || status=1; fi
      continue ;;
    unitgraph)
      if [ $parallel = 1 ]; then run_unitgraph & pids+=($!); else run_unitgraph || status=1; fi
      continue ;;
    linescan | tokenizer) extra=(-max_len=4096) ;;
    # With the many features of a parse, libFuzzer's entropic schedule
    # costs more time than the inputs themselves. A unit or a form file of
    # a kilobyte already nests every construct.
    unitparser) extra=(-max_len=1024 -detect_leaks=0 -entropic=0) ;;
    formparser) extra=(-max_len=1024 -detect_leaks=0 -entropic=0) ;;
    *) echo "unknown target $t" >&2; exit 2 ;;
  esac
  prepare "$t"
  if [ $parallel = 1 ]; then
    run "$t" "$work/seeds/$t" "${extra[@]}" & pids+=($!)
  else
    run "$t" "$work/seeds/$t" "${extra[@]}" || status=1
  fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
