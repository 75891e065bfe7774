#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short, bounded time.
#   scripts/run-fuzzers.sh [seconds per target, default 20]
# Each target starts from its seeds (fuzz/corpus/<target>/) and what earlier runs
# added (build-fuzz/corpus/<target>/), with its dictionary (fuzz/<target>.dict)
# when it has one. Every target runs; an input that fails one is kept in
# build-fuzz/crashes/ and the script fails. scripts/run-fuzzers-nightly.sh runs
# them for longer.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-20}"
"$here/scripts/setup.sh" --fuzz
shopt -s nullglob
targets=("$here"/build-fuzz/fuzz-bin/*)
if [ ${#targets[@]} -eq 0 ]; then
    echo "run-fuzzers: no fuzz targets"
    exit 0
fi
# Targets that save files run several times faster in memory (no sync to disk).
scratch="$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
crashes="$here/build-fuzz/crashes"
logs="$here/build-fuzz/logs"
mkdir -p "$crashes" "$logs"
failed=()
for t in "${targets[@]}"; do
    name="$(basename "$t")"
    corpus="$here/build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    args=(-max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1
          -artifact_prefix="$crashes/$name-" "$corpus")
    [ -d "$here/fuzz/corpus/$name" ] && args+=("$here/fuzz/corpus/$name")
    [ -f "$here/fuzz/$name.dict" ] && args=(-dict="$here/fuzz/$name.dict" "${args[@]}")
    echo "run-fuzzers: $name for ${seconds}s"
    rc=0
    TMPDIR="$scratch" ASAN_OPTIONS=detect_leaks=0 "$t" "${args[@]}" >"$logs/$name.log" 2>&1 || rc=$?
    if [ "$rc" -ne 0 ]; then
        tail -n 40 "$logs/$name.log"
        echo "run-fuzzers: $name failed ($rc); the input is in $crashes/"
        failed+=("$name")
    else
        tail -n 5 "$logs/$name.log"
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "run-fuzzers: failed: ${failed[*]}"
    exit 1
fi
