#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short, bounded time.
#   scripts/run-fuzzers.sh [seconds per target, default 20]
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
for t in "${targets[@]}"; do
    name="$(basename "$t")"
    corpus="$here/build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    seeds=()
    [ -d "$here/fuzz/corpus/$name" ] && seeds=("$here/fuzz/corpus/$name")
    echo "run-fuzzers: $name for ${seconds}s"
    ASAN_OPTIONS=detect_leaks=0 "$t" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
        "$corpus" "${seeds[@]}" 2>&1 | tail -n 5
    rc=${PIPESTATUS[0]}
    if [ "$rc" -ne 0 ]; then
        echo "run-fuzzers: $name failed ($rc)"
        exit "$rc"
    fi
done
