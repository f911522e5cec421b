#!/usr/bin/env bash
# Builds the fuzz preset and runs every libFuzzer target for SECONDS each (default 60), one
# target after another, each on FUZZ_JOBS processes (default: all cores). Prints executions
# and crashes per target; crash inputs are kept in build-fuzz/crashes/. Not part of CI.
#
#   scripts/fuzz.sh [SECONDS]
#   FUZZ_JOBS=2 FUZZ_TARGETS="widget_action_fuzzer" scripts/fuzz.sh 30
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
jobs=${FUZZ_JOBS:-$(nproc)}
build=build-fuzz
fuzz=tests/fuzz
targets=${FUZZ_TARGETS:-"document_reader_fuzzer special_days_fuzzer cache_entry_fuzzer calendar_file_fuzzer
  widget_action_fuzzer schema_validation_fuzzer payload_reader_fuzzer json_reader_fuzzer value_path_fuzzer
  relative_date_fuzzer answer_text_fuzzer answer_value_fuzzer photo_lists_fuzzer photo_countries_fuzzer
  web_requests_fuzzer response_tree_fuzzer field_selection_fuzzer"}

cmake --preset fuzz >/dev/null
# Only the targets that run (all of them by default).
cmake --build "$build" --target $targets -- -j"${FUZZ_BUILD_JOBS:-$jobs}"

# Fixtures that seed a target besides its own seeds.
fixtures_of() {
  case "$1" in
    document_reader_fuzzer) find tests/widget/document/fixtures -name '*.json' ;;
    calendar_file_fuzzer) find tests/platform/eventstore/fixtures tests/WidgetDataKit/fixtures -name '*.ics' ;;
    place_answer_fuzzer) find tests/platform/location/fixtures -name '*.json' ;;
    json_reader_fuzzer) find tests/widget/document/fixtures/json_reader -name '*.json' ;;
    answer_value_fuzzer) find tests/WidgetDataWeb/fixtures -name '*.json' ;;
    payload_reader_fuzzer | schema_validation_fuzzer)
      find tests/WidgetDataDevice/fixtures/payloads tests/WidgetDataWeather/fixtures/payloads \
        tests/WidgetDataEventKit/payloads -name '*.json' ;;
  esac
}

# Most targets take small inputs; documents, calendars and payloads are larger.
max_len_of() {
  case "$1" in
    document_reader_fuzzer) echo 20000 ;;
    calendar_file_fuzzer) echo 8192 ;;
    payload_reader_fuzzer | schema_validation_fuzzer) echo 32768 ;;
    *) echo 4096 ;;
  esac
}

mkdir -p "$build/crashes"
summary=()
for target in $targets; do
  name=${target%_fuzzer}
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  if [[ -d "$fuzz/seeds/$target" ]]; then cp -n "$fuzz/seeds/$target"/* "$corpus"/ 2>/dev/null || true; fi
  while IFS= read -r fixture; do
    cp -n "$fixture" "$corpus/fixture-$(basename "$fixture" | tr ' ' '_')" 2>/dev/null || true
  done < <(fixtures_of "$target")
  options=(-fork="$jobs" -ignore_crashes=1 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048
           -max_len="$(max_len_of "$target")" -artifact_prefix="$build/crashes/$target-")
  if [[ -f "$fuzz/$name.dict" ]]; then options+=(-dict="$fuzz/$name.dict"); fi
  log="$build/fuzz-$target.log"
  echo "== $target: ${seconds}s on $jobs processes"
  "$build/tests/fuzz/$target" "${options[@]}" "$corpus" >"$log" 2>&1 || true
  # Fork mode reports "#<executions>: ... oom/timeout/crash: a/b/c ..." as it goes.
  status=$(grep -E '^#[0-9]+: ' "$log" | tail -n 1 || true)
  executions=$(sed -nE 's/^#([0-9]+): .*/\1/p' <<<"$status")
  failures=$(sed -nE 's|.*oom/timeout/crash: ([0-9]+/[0-9]+/[0-9]+).*|\1|p' <<<"$status")
  kept=$(find "$build/crashes" -maxdepth 1 -name "$target-*" | wc -l)
  summary+=("$(printf '%-28s %12s executions   oom/timeout/crash %-9s   %s inputs kept' \
    "$target" "${executions:-?}" "${failures:-?}" "$kept")")
done

echo
printf '%s\n' "${summary[@]}"
