#!/bin/sh
# The clean-state guard, end to end: a test binary runs one test that leaves
# a search path behind, one that leaves a director, then one that changes
# nothing. The run must fail, charging each of the first two alone with what
# it left.
set -u
here=$(cd "$(dirname "$0")" && pwd)
# The bound only stops a run that hangs, far past its few seconds.
hang_bound=300
out=$(timeout -k 10 "$hang_bound" sh "$here/run-test.sh" "$1" --gtest_also_run_disabled_tests \
  --gtest_filter='CleanStateGuardLeak.*' 2>&1)
status=$?
fail() {
  printf '%s\n' "$out"
  echo "guard-leak: $1"
  exit 1
}
[ "$status" -ne 124 ] && [ "$status" -ne 137 ] || fail "no end in $hang_bound s; killed"
[ "$status" -ne 0 ] || fail "the run passed"
printf '%s\n' "$out" | grep -q 'The test left the process changed' || fail "no line from the guard"
printf '%s\n' "$out" | grep -q 'the search paths: .*"/guard-probe/left-behind/"' || fail "the line does not name the path"
printf '%s\n' "$out" | grep -q '^\[  FAILED  \] CleanStateGuardLeak.DISABLED_LeavesASearchPathBehind' ||
  fail "the leaking test was not failed"
printf '%s\n' "$out" | grep -q 'the director: nothing at the start, \["kite::DisplayLinkDirector at 0x' ||
  fail "no line names the director left"
printf '%s\n' "$out" | grep -q '^\[  FAILED  \] CleanStateGuardLeak.DISABLED_LeavesADirectorBehind' ||
  fail "the test leaving a director was not failed"
printf '%s\n' "$out" | grep -q '^\[       OK \] CleanStateGuardLeak.DISABLED_RunsAfterTheLeakAndChangesNothing' ||
  fail "the test after it was not passed"
echo "guard-leak: the leaking tests failed, the next passed"
