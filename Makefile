# Two entry points: `make run` starts the game, `make test` runs every test.
JOBS ?= $(shell nproc)
CMAKE_COMMON = -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

.PHONY: deps run build-run test build-test bench fuzz tsan clean

deps:
	bash scripts/install-deps.sh

build-run: deps
	cmake -S . -B build/run $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKITE_TESTS=OFF
	cmake --build build/run -j $(JOBS) --target kite-game

# ARGS: switches for the game, e.g. `make run ARGS=--editor`.
run: build-run
	cd build/run && ./app/kite-game $(ARGS)

# The unsanitized tree built inside it (build/test/plain) takes JOBS too.
build-test: deps
	cmake -S . -B build/test $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DKITE_SANITIZE=ON
	CMAKE_BUILD_PARALLEL_LEVEL=$(JOBS) cmake --build build/test -j $(JOBS)

test: build-test
	cd build/test && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build/bench $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DKITE_TESTS=OFF -DKITE_BENCH=ON
	cmake --build build/bench -j $(JOBS) --target kite-bench bunnymark
	./build/bench/bench/kite-bench

# ThreadSanitizer: the renderer tests built with -fsanitize=thread in
# build/tsan; runs the texture-cache tests, whose loader thread shares queues
# and decoded pictures with the main thread, takes turns with loads and is
# stopped mid-decode, and the director ended while 40 large textures are
# still queued or a picture decodes (TextureCacheShutdown). Nothing is
# suppressed: any report fails the run. The software GL driver, which is not
# built with the sanitizer, starts no thread of its own here, so the order
# it keeps between its threads, invisible to the sanitizer, cannot show as
# a race: it rasterises on the calling thread (LP_NUM_THREADS=0) and keeps
# no shader cache on disk, whose writer is a thread too. Its own reads and
# writes are not instrumented: an engine race reaching into it (an upload
# reading pixels the loader still writes) is reported only when the driver
# touches that memory through a call the sanitizer intercepts, such as
# memcpy; what its own code reads or writes is not seen.
tsan: deps
	cmake -S . -B build/tsan $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DKITE_TSAN=ON
	cmake --build build/tsan -j $(JOBS) --target kite-tests-renderer
	cd build/tsan && SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true \
	  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  ./tests/kite-tests-renderer --gtest_filter='TextureCache*'

# Fuzzing: clang with libFuzzer and the sanitizers in build/fuzz; every target
# of tests/fuzz runs for FUZZ_SECONDS (FUZZ_TARGETS narrows the set, FUZZ_JOBS
# runs that many at once).
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
FUZZ_JOBS ?= 1
fuzz: deps
	cmake -S . -B build/fuzz $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKITE_SANITIZE=ON -DKITE_FUZZ=ON
	cmake --build build/fuzz -j $(JOBS) --target kite-fuzz-all
	FUZZ_JOBS=$(FUZZ_JOBS) bash tests/fuzz/run-fuzzers.sh build/fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

clean:
	rm -rf build
