#!/usr/bin/env bash
# Where a build's time went: reads <build>/.ninja_log (default build/) and prints the summed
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

# Ninja writes one line per output (start ms, end ms, mtime, output, command hash); a later line
# for an output replaces the earlier one, and Ninja may rewrite the log in another order. Each
# output's last line counts, so after a cold build every step counts once (the outputs of one
# step share its start, end and hash).
steps=$(mktemp)
trap 'rm -f "$steps"' EXIT
awk -F'\t' '
  /^#/ { next }
  { start[$4] = $1; end[$4] = $2; hash[$4] = $5 }
  END {
    for (out in start) {
      key = start[out] SUBSEP end[out] SUBSEP hash[out]
      if (key in seen) continue
      seen[key] = 1
      kind = (out ~ /\.(o|gch|pch)$/) ? "compile" : "other"
      printf "%.3f\t%s\t%s\n", (end[out] - start[out]) / 1000.0, kind, out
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
