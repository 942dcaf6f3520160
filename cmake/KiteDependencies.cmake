# Every outside library comes from Debian's packages (scripts/install-deps.sh).
# They are all found here once, so that later subsystems only use them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)
find_package(ZLIB REQUIRED)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2 egl)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(TIFF REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp)
# libwebp comes from its static archive, its symbols kept out of the
# program's: the WebP reader's pause points reach inside it
# (kite/renderer/WebpRowPause.h), and no other user of libwebp in the
# process (libtiff's) meets them.
find_library(WEBP_STATIC_LIBRARY NAMES libwebp.a HINTS ${WEBP_LIBDIR} REQUIRED)
set_target_properties(PkgConfig::WEBP PROPERTIES
  INTERFACE_LINK_LIBRARIES "${WEBP_STATIC_LIBRARY};m;Threads::Threads"
  INTERFACE_LINK_OPTIONS "LINKER:--exclude-libs,libwebp.a")
pkg_check_modules(ZSTD REQUIRED IMPORTED_TARGET libzstd)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
pkg_check_modules(FLATBUFFERS REQUIRED IMPORTED_TARGET flatbuffers)
pkg_check_modules(BOX2D REQUIRED IMPORTED_TARGET box2d)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(TINYOBJ REQUIRED IMPORTED_TARGET tinyobjloader)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)
find_library(DETOUR_TILECACHE_LIBRARY DetourTileCache REQUIRED)
# The debug-drawing routines of the navigation library (duDebugDraw...).
find_library(DEBUG_UTILS_LIBRARY DebugUtils REQUIRED)
# The .ksb schema compiler (kite/CMakeLists.txt).
find_program(FLATC flatc REQUIRED)
find_path(UTHASH_INCLUDE_DIR uthash.h REQUIRED)
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
find_path(RECAST_INCLUDE_DIR NAMES recastnavigation/Recast.h Recast.h PATH_SUFFIXES recastnavigation REQUIRED)

# The set the engine library links; the game adds Box2D on top.
add_library(kite_deps INTERFACE)
target_link_libraries(kite_deps INTERFACE
  Threads::Threads PkgConfig::GLES SDL2::SDL2 PkgConfig::SDL2_MIXER ZLIB::ZLIB
  PkgConfig::MINIZIP PkgConfig::TINYXML2 PkgConfig::PNG PkgConfig::JPEG PkgConfig::TIFF
  PkgConfig::WEBP PkgConfig::ZSTD PkgConfig::FREETYPE PkgConfig::FONTCONFIG PkgConfig::XXHASH
  PkgConfig::FLATBUFFERS PkgConfig::BULLET PkgConfig::TINYOBJ
  ${RECAST_LIBRARY} ${DETOUR_LIBRARY} ${DETOUR_CROWD_LIBRARY} ${DETOUR_TILECACHE_LIBRARY}
  ${DEBUG_UTILS_LIBRARY})
target_include_directories(kite_deps INTERFACE ${UTHASH_INCLUDE_DIR} ${RAPIDJSON_INCLUDE_DIR})

if(KITE_TESTS)
  find_package(GTest REQUIRED)
endif()
if(KITE_BENCH)
  find_package(benchmark REQUIRED)
endif()
