#!/usr/bin/env bash
# The fuzzers for longer than CI gives them, as a nightly job or before a change
# to a reader lands: inputs that take minutes to reach are found there. A failing
# input belongs in fuzz/corpus/<target>/ with its fix.
#   scripts/run-fuzzers-nightly.sh [seconds per target, default 900]
set -euo pipefail
exec "$(dirname "${BASH_SOURCE[0]}")/run-fuzzers.sh" "${1:-900}"
