# Every outside library comes from Debian's packages (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)
find_package(ZLIB REQUIRED)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2 egl)

if(KITE_TESTS)
  find_package(GTest REQUIRED)
endif()
if(KITE_BENCH)
  find_package(benchmark REQUIRED)
endif()
