#!/usr/bin/env bash
# A cold CI run as a two-core machine does it: clones the committed HEAD into a fresh folder, turns
# the compiler cache off and runs .ci/run on two cores (taskset), then prints the wall times of
# the build and of the tests. The clone is removed afterwards unless KEEP=1.
#   scripts/ci-two-cores.sh [CORES]   (default "0,1")
set -euo pipefail
cd "$(dirname "$0")/.."
cores="${1:-0,1}"
dir=$(mktemp -d /tmp/ci-two-cores.XXXXXX)
[ "${KEEP:-0}" = 1 ] || trap 'rm -rf "$dir"' EXIT
git clone --quiet --no-local . "$dir/tree"
log="$dir/run.log"
start=$SECONDS
status=0
( cd "$dir/tree" && CCACHE_DISABLE=1 taskset -c "$cores" bash .ci/run ) >"$log" 2>&1 || status=$?
total=$((SECONDS - start))
grep -E '^(Build|Tests) took ' "$log" || true
echo "Whole run: $((total / 60)) min $((total % 60)) s on cores $cores, exit status $status"
[ "$status" -eq 0 ] || { tail -n 40 "$log"; exit "$status"; }
