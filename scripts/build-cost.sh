#!/usr/bin/env bash
# Where the last build's time went: reads <build>/.ninja_log (default build/) and prints the
# summed seconds of its compile units (objects and precompiled headers), how many there were,
# and the ten slowest. Compare only builds run with the same -j on the same machine.
#   scripts/build-cost.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
log="${1:-build}/.ninja_log"
[ -f "$log" ] || { echo "No $log: build first." >&2; exit 1; }

# Ninja appends one line per finished step (start ms, end ms, mtime, output, hash). Within one
# build the end times only grow, so the last build starts after the last drop in end time.
units=$(mktemp)
trap 'rm -f "$units"' EXIT
awk -F'\t' '
  /^#/ { next }
  { if (n > 0 && $2 + 0 < last) n = 0; last = $2 + 0; start[n] = $1; end[n] = $2; out[n] = $4; n++ }
  END {
    for (i = 0; i < n; i++)
      if (out[i] ~ /\.(o|gch|pch)$/) printf "%.3f\t%s\n", (end[i] - start[i]) / 1000.0, out[i]
  }' "$log" | sort -rn > "$units"

awk -F'\t' '{ total += $1 } END { printf "compile units: %d\nsummed unit seconds: %.1f\n", NR, total }' "$units"
echo "slowest units:"
head -n 10 "$units" | awk -F'\t' '{ printf "  %7.1f s  %s\n", $1, $2 }'
