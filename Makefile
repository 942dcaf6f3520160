# Two entry points: `make run` starts the game, `make test` runs every test.
JOBS ?= $(shell nproc)
CMAKE_COMMON = -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

.PHONY: deps run build-run test build-test bench clean

deps:
	bash scripts/install-deps.sh

build-run: deps
	cmake -S . -B build/run $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKITE_TESTS=OFF
	cmake --build build/run -j $(JOBS) --target kite-game

run: build-run
	cd build/run && ./app/kite-game

build-test: deps
	cmake -S . -B build/test $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DKITE_SANITIZE=ON
	cmake --build build/test -j $(JOBS)

test: build-test
	cd build/test && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build/bench $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DKITE_TESTS=OFF -DKITE_BENCH=ON
	cmake --build build/bench -j $(JOBS) --target kite-bench
	./build/bench/bench/kite-bench

clean:
	rm -rf build
