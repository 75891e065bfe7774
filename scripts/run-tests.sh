#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest.
#
#   scripts/run-tests.sh              the normal build (build/)
#   scripts/run-tests.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$here/build"
setup_args=()
for a in "$@"; do
    case "$a" in
        --sanitize) setup_args+=(--sanitize); build_dir="$here/build-asan" ;;
        *) echo "run-tests.sh: unknown option $a" >&2; exit 2 ;;
    esac
done

"$here/scripts/setup.sh" "${setup_args[@]}"

# Tests never touch the developer's own settings, caches or session bus.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" \
       XDG_DATA_HOME="$scratch/data" TMPDIR="$scratch/tmp"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$TMPDIR"
# Tests run headless; as root, Chromium runs only without its sandbox, so the
# tests (and only they) turn it off. Qt and its libraries keep memory to the end
# on purpose, so leak reports would be noise.
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

dbus-run-session -- ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 300
