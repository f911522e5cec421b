#!/usr/bin/env bash
# Where the last build's time went: reads <build>/.ninja_log (default build/) and prints the summed
# seconds of its steps (each step once, however many files it wrote), split into compile units
# (objects and precompiled headers) and the rest (links, code generators, archives), the sum per
# 10,000 lines of the tree's C++, and the ten slowest steps. The budget is 300 step-seconds per
# 10,000 lines for a cold build with the compiler cache off (CCACHE_DISABLE=1). Compare only
# builds run with the same -j on the same machine.
#   scripts/build-cost.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
log="${1:-build}/.ninja_log"
[ -f "$log" ] || { echo "No $log: build first." >&2; exit 1; }
budget=300

lines=$(git ls-files -- '*.cpp' '*.h' '*.hpp' '*.cc' '*.cxx' | tr '\n' '\0' | xargs -0 cat | wc -l)

# Ninja appends one line per output (start ms, end ms, mtime, output, command hash). Within one
# build the end times only grow, so the last build starts after the last drop in end time; the
# outputs of one step share its start, end and hash.
steps=$(mktemp)
trap 'rm -f "$steps"' EXIT
awk -F'\t' '
  /^#/ { next }
  { if (n > 0 && $2 + 0 < last) n = 0; last = $2 + 0; start[n] = $1; end[n] = $2; out[n] = $4; hash[n] = $5; n++ }
  END {
    for (i = 0; i < n; i++) {
      key = start[i] SUBSEP end[i] SUBSEP hash[i]
      if (key in seen) continue
      seen[key] = 1
      kind = (out[i] ~ /\.(o|gch|pch)$/) ? "compile" : "other"
      printf "%.3f\t%s\t%s\n", (end[i] - start[i]) / 1000.0, kind, out[i]
    }
  }' "$log" | sort -rn > "$steps"

awk -F'\t' -v lines="$lines" -v budget="$budget" '
  { total += $1; n++; if ($2 == "compile") { compile += $1; units++ } else other += $1 }
  END {
    printf "steps: %d (%d compile units)\n", n, units
    printf "summed step seconds: %.1f (compiling %.1f, the rest %.1f)\n", total, compile, other
    per = lines > 0 ? total / lines * 10000 : 0
    printf "lines of C++: %d\n", lines
    printf "step seconds per 10k lines: %.1f (budget %d, %s)\n", per, budget,
           per <= budget ? "met" : "over"
  }' "$steps"
echo "slowest steps:"
head -n 10 "$steps" | awk -F'\t' '{ printf "  %7.1f s  %s\n", $1, $3 }'
