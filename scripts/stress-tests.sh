#!/usr/bin/env bash
# Runs the whole test suite on a machine kept busy: one spinning process per core of our own and
# ctest at twice the core count, RUNS times (default 3). Prints each run's failures; the exit
# status is non-zero when any run failed. Builds first (nothing to do on an up-to-date build).
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-3}
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [RUNS]" >&2
  exit 2
fi

export QT_QPA_PLATFORM=offscreen
cmake --preset default >/dev/null
cmake --build --preset default -- -j"$(nproc)"

cores=$(nproc)
spinners=()
stop_spinners() {
  if ((${#spinners[@]})); then
    kill "${spinners[@]}" 2>/dev/null || true
    wait "${spinners[@]}" 2>/dev/null || true
  fi
  spinners=()
}
trap stop_spinners EXIT
trap 'exit 130' INT TERM
for ((core = 0; core < cores; ++core)); do
  bash -c 'while :; do :; done' &
  spinners+=("$!")
done

failed_runs=0
log=$(mktemp)
trap 'stop_spinners; rm -f "$log"' EXIT
for ((run = 1; run <= runs; ++run)); do
  started=$(date +%s)
  status=0
  ctest --preset default -j"$((2 * cores))" >"$log" 2>&1 || status=$?
  seconds=$(($(date +%s) - started))
  summary=$(grep -E '^[0-9]+% tests passed' "$log" || echo "no summary (ctest status $status)")
  echo "run $run/$runs: $summary, ${seconds} s"
  if ((status != 0)); then
    failed_runs=$((failed_runs + 1))
    # ctest lists the failed tests ("  12 - suite.Case (Failed)") after this line.
    sed -n '/The following tests FAILED:/,$p' "$log" | grep -E '^[[:space:]]+[0-9]+ - ' || true
  fi
done
stop_spinners

echo "$((runs - failed_runs)) of $runs runs passed"
((failed_runs == 0))
