# The game (Classes/) and its small library (ZQLib/): one static library over
# the engine, with Box2D, which the engine does not use. Link it whole
# (WHOLE_ARCHIVE): entity classes join the factory from static initialisers.
file(GLOB_RECURSE _game_sources CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/Classes/*.cpp ${CMAKE_SOURCE_DIR}/ZQLib/*.cpp)
add_library(kite-gamelib STATIC ${_game_sources})
# Users link the engine themselves (whole, like this library), so the engine
# reaches it through its headers and dependencies only: an archive linked
# both plainly and whole would not link.
target_include_directories(kite-gamelib PUBLIC ${CMAKE_SOURCE_DIR}/Classes ${CMAKE_SOURCE_DIR}/ZQLib
                           $<TARGET_PROPERTY:kite,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(kite-gamelib PUBLIC kite_deps PkgConfig::BOX2D)
set_target_properties(kite-gamelib PROPERTIES UNITY_BUILD ${KITE_UNITY} UNITY_BUILD_BATCH_SIZE 12)
# Its sources include the engine's generated headers (the .ksb schema).
add_dependencies(kite-gamelib kite)
