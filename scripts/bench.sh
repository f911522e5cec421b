#!/usr/bin/env bash
# Builds every benchmark (the "bench" preset; the default build and CI leave them out) and runs
# each in turn, headless, printing its figures and budget verdicts. Benchmarks measure: run them
# on a quiet machine. Arguments are passed to every benchmark (e.g. --benchmark_repetitions=3).
#   scripts/bench.sh [ARGS...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
cmake --preset bench >/dev/null
cmake --build --preset bench -- -j"$(nproc)"
status=0
for exe in build/bench/*_bench; do
  [ -x "$exe" ] || continue
  echo "== $(basename "$exe")"
  "$exe" "$@" || { echo "$(basename "$exe") failed" >&2; status=1; }
done
exit "$status"
