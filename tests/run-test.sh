#!/bin/bash
# Runs one test executable in the environment every test expects: SDL's
# offscreen and dummy drivers (no display, no sound device) and sanitizers
# that stop at the first report, with leak suppressions for the system's GL
# driver only.
#
# The leak checker suspends every thread at exit to scan memory; now and then
# its own tracer crashes while doing so ("LeakSanitizer has encountered a
# fatal error"), after the tests themselves have passed. Such a run, and only
# such a run, is made once more; any real report still fails.
here=$(cd "$(dirname "$0")" && pwd)
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# The output streams as it comes (a test killed for its time still shows
# what it printed); standard error is also kept to look for that message.
err=$(mktemp) || exit 1
trap 'rm -f "$err"' EXIT

run_once() {
  { "$@" 2>&1 1>&3 3>&- | tee "$err" >&2; } 3>&1
  return "${PIPESTATUS[0]}"
}

run_once "$@"
rc=$?
if [ $rc -ne 0 ] && grep -q "LeakSanitizer has encountered a fatal error" "$err"; then
  echo "run-test.sh: the leak checker itself crashed; running the tests once more" >&2
  run_once "$@"
  rc=$?
fi
exit $rc
