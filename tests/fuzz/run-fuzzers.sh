#!/usr/bin/env bash
# Runs every libFuzzer target of a KITE_FUZZ build for a bounded time.
# usage: run-fuzzers.sh BUILD_DIR SECONDS [NAME...]
# New inputs go to BUILD_DIR/fuzz-work/<name>/corpus and crashes to
# BUILD_DIR/fuzz-work/<name>/artifacts; the checked-in seeds are only read.
set -euo pipefail
build=$1
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for target in "$build"/tests/fuzz/kite-fuzz-*; do
    [ -x "$target" ] && names+=("${target##*/kite-fuzz-}")
  done
fi

failed=()
for name in "${names[@]}"; do
  work="$build/fuzz-work/$name"
  mkdir -p "$work/corpus" "$work/artifacts"
  echo "fuzz: $name for ${seconds}s"
  # The targets' own diagnostics are noisy; keep the whole log and show its end.
  # Through the test launcher: offscreen video and the GL driver's sanitizer options.
  if "$here/../run-test.sh" "$build/tests/fuzz/kite-fuzz-$name" -max_total_time="$seconds" -timeout=10 \
      -artifact_prefix="$work/artifacts/" -print_final_stats=1 \
      "$work/corpus" "$here/corpus/$name" > "$work/log.txt" 2>&1; then
    grep -E "^(Done|stat::number_of_executed_units|stat::peak_rss_mb)" "$work/log.txt" || true
  else
    tail -n 60 "$work/log.txt"
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failures in ${failed[*]}; inputs under $build/fuzz-work/<name>/artifacts/"
  exit 1
fi
echo "fuzz: ${#names[@]} targets ran clean"
