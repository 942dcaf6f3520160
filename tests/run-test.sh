#!/bin/sh
# Runs one test executable in the environment every test expects: SDL's
# offscreen and dummy drivers (no display, no sound device), sanitizers
# that stop at the first report, with leak suppressions for the system's GL
# driver only, and the seed of a shuffled order when one is asked for.
#
# intercept_tls_get_addr=0: the address sanitizer of this toolchain guesses
# the bounds of a dynamically loaded library's thread-local block from a
# header that glibc no longer writes. When the GL driver's block happens to
# start 16 bytes into a page, the guess yields a bogus range and the leak
# checker crashes while scanning it at exit, after the tests have passed.
# Our own thread-locals live in the executable's static block, which is
# still scanned.
here=$(cd "$(dirname "$0")" && pwd)
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# KITE_TEST_SEED: the seed of a shuffled run (gtest prints the one it took),
# to repeat its order or, with 0, to draw a new one.
if [ -n "${KITE_TEST_SEED:-}" ]; then
  export GTEST_RANDOM_SEED="$KITE_TEST_SEED"
fi
exec "$@"
