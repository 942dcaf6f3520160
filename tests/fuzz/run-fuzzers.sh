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

# Runs one target; its summary, or the end of its log on failure, is kept in
# its work folder and shown once every target has run.
fuzz_one() {
  local name=$1 work="$build/fuzz-work/$1"
  mkdir -p "$work/corpus" "$work/artifacts"
  # The targets' own diagnostics are noisy; keep the whole log and show its end.
  # Through the test launcher: offscreen video and the GL driver's sanitizer options.
  if "$here/../run-test.sh" "$build/tests/fuzz/kite-fuzz-$name" -max_total_time="$seconds" -timeout=10 \
      -artifact_prefix="$work/artifacts/" -print_final_stats=1 \
      "$work/corpus" "$here/corpus/$name" > "$work/log.txt" 2>&1; then
    { echo "fuzz: $name for ${seconds}s"
      grep -E "^(Done|stat::number_of_executed_units|stat::peak_rss_mb)" "$work/log.txt" || true; } > "$work/summary.txt"
  else
    { echo "fuzz: $name for ${seconds}s FAILED"; tail -n 60 "$work/log.txt"; } > "$work/summary.txt"
    touch "$work/failed"
  fi
}

# FUZZ_JOBS targets run at once (default 1).
jobs=${FUZZ_JOBS:-1}
running=0
for name in "${names[@]}"; do
  rm -f "$build/fuzz-work/$name/failed"
  fuzz_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

failed=()
for name in "${names[@]}"; do
  cat "$build/fuzz-work/$name/summary.txt"
  if [ -e "$build/fuzz-work/$name/failed" ]; then failed+=("$name"); fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failures in ${failed[*]}; inputs under $build/fuzz-work/<name>/artifacts/"
  exit 1
fi
echo "fuzz: ${#names[@]} targets ran clean"
