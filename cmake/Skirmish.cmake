# Build helpers shared by every layer.
#
# Each layer is an OBJECT library. Components register themselves with the scene loader from
# static initialisers in their own .cpp files, which a static archive would let the linker drop
# when nothing names them; object libraries keep every object file. So every executable links
# the full list of layers through skirmish_link_all().

set(SKIRMISH_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

# skirmish_layer(NAME sk_core SOURCES a.cpp ... DEPS other_layer ... LIBS external ...)
function(skirmish_layer)
  cmake_parse_arguments(L "" "NAME" "SOURCES;DEPS;LIBS;INCLUDES" ${ARGN})
  add_library(${L_NAME} OBJECT ${L_SOURCES})
  target_include_directories(${L_NAME} PUBLIC ${SKIRMISH_ROOT}/src ${L_INCLUDES})
  foreach(d IN LISTS L_DEPS)
    target_link_libraries(${L_NAME} PUBLIC ${d})
  endforeach()
  if(L_LIBS)
    target_link_libraries(${L_NAME} PUBLIC ${L_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY SKIRMISH_LAYERS ${L_NAME})
endfunction()

function(skirmish_link_all target)
  get_property(layers GLOBAL PROPERTY SKIRMISH_LAYERS)
  target_link_libraries(${target} PRIVATE ${layers})
endfunction()

# skirmish_test(NAME core_tests SOURCES ...): one GoogleTest executable registered with CTest.
function(skirmish_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES} ${SKIRMISH_ROOT}/tests/support/TestMain.cpp)
  target_include_directories(${T_NAME} PRIVATE ${SKIRMISH_ROOT}/tests)
  skirmish_link_all(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE GTest::gtest GTest::gmock)
  target_compile_definitions(${T_NAME} PRIVATE
    SKIRMISH_ASSETS="${SKIRMISH_ROOT}/assets" SKIRMISH_TEST_DATA="${SKIRMISH_ROOT}/tests"
    SKIRMISH_BINARY="$<TARGET_FILE:skirmish>")
  add_dependencies(${T_NAME} skirmish)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()
