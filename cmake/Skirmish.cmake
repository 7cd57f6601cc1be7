# Build helpers shared by every layer.
#
# Each layer (a folder of src/ named on a line of src/layers.txt) is one static library that links
# the layers its line allows and nothing else. Nothing registers itself from a static initialiser:
# each layer has one registration function (REGISTER below) that the app calls in layer order, and
# every test, benchmark and fuzz target calls the ones of the layers it links through
# RegisterLinkedLayers(), generated here.

set(SKIRMISH_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

# "platform/ui" -> sk_ui, "game/ui" -> sk_game_ui, "kit" -> sk_kit, "app" -> sk_app.
function(skirmish_layer_target folder out)
  string(REGEX REPLACE "^platform/" "" name "${folder}")
  string(REPLACE "/" "_" name "${name}")
  set(${out} sk_${name} PARENT_SCOPE)
endfunction()

# Reads src/layers.txt: the layer folders lowest first (global property SKIRMISH_LAYER_ORDER) and,
# per folder, the folders it may use (SKIRMISH_USES_<folder>). "*" stands for every layer above.
function(skirmish_read_layers file)
  file(STRINGS ${file} lines)
  set(entries "")
  set(current "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*$" "" line "${line}")
    if(line MATCHES "^[ \t]+[^ \t]")
      string(APPEND current " ${line}")
      continue()
    endif()
    if(NOT current STREQUAL "")
      list(APPEND entries "${current}")
    endif()
    string(STRIP "${line}" current)
  endforeach()
  if(NOT current STREQUAL "")
    list(APPEND entries "${current}")
  endif()

  set(order "")
  foreach(entry IN LISTS entries)
    if(NOT entry MATCHES "^([a-z/]+):([^|]*)")
      message(FATAL_ERROR "${file}: cannot read the line \"${entry}\" (expected \"folder: uses | libraries\")")
    endif()
    set(folder ${CMAKE_MATCH_1})
    if(folder STREQUAL "never")
      continue()
    endif()
    string(STRIP "${CMAKE_MATCH_2}" uses)
    if(uses STREQUAL "*")
      set(uses ${order})
    else()
      string(REGEX REPLACE "[ \t]+" ";" uses "${uses}")
    endif()
    foreach(u IN LISTS uses)
      if(NOT u IN_LIST order)
        message(FATAL_ERROR "${file}: ${folder} uses ${u}, which is not a layer on a line above it")
      endif()
    endforeach()
    list(APPEND order ${folder})
    set_property(GLOBAL PROPERTY SKIRMISH_USES_${folder} "${uses}")
  endforeach()
  set_property(GLOBAL PROPERTY SKIRMISH_LAYER_ORDER "${order}")
endfunction()

# skirmish_layer([REGISTER FunctionName] [LIBS private...] [PUBLIC_LIBS ...] [INCLUDES private dirs...]
#                [EXCLUDE file.cpp...])
# Called from src/<folder>/CMakeLists.txt. The library is every .cpp of the folder (minus EXCLUDE),
# named after the folder, linked to the layers of the folder's line in src/layers.txt. Outside
# libraries and include folders are private unless the layer's own headers show them (PUBLIC_LIBS).
# REGISTER names the layer's `void F()` that registers its components, methods and data rules.
function(skirmish_layer)
  cmake_parse_arguments(L "" "REGISTER" "LIBS;PUBLIC_LIBS;INCLUDES;EXCLUDE" ${ARGN})
  if(L_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "skirmish_layer: unknown arguments \"${L_UNPARSED_ARGUMENTS}\". The library takes its "
                        "name from its folder, its sources from the folder's .cpp files and the layers it "
                        "links from src/layers.txt; pass only REGISTER, LIBS, PUBLIC_LIBS, INCLUDES, EXCLUDE.")
  endif()
  file(RELATIVE_PATH folder ${SKIRMISH_ROOT}/src ${CMAKE_CURRENT_SOURCE_DIR})
  get_property(order GLOBAL PROPERTY SKIRMISH_LAYER_ORDER)
  if(NOT folder IN_LIST order)
    message(FATAL_ERROR "src/${folder} has no line in src/layers.txt: add one naming the layers it may use")
  endif()
  get_property(uses GLOBAL PROPERTY SKIRMISH_USES_${folder})
  skirmish_layer_target(${folder} name)

  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(x IN LISTS L_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${x})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${SKIRMISH_ROOT}/src)
  if(L_INCLUDES)
    target_include_directories(${name} PRIVATE ${L_INCLUDES})
  endif()
  foreach(u IN LISTS uses)
    skirmish_layer_target(${u} dep)
    target_link_libraries(${name} PUBLIC ${dep})
  endforeach()
  target_link_libraries(${name} PRIVATE ${L_LIBS} PUBLIC ${L_PUBLIC_LIBS})
  set_property(GLOBAL PROPERTY SKIRMISH_REGISTER_${folder} "${L_REGISTER}")
endfunction()

# The folders `folders` use, directly or through others, with themselves, in layer order.
function(skirmish_layer_closure out)
  set(todo ${ARGN})
  set(seen "")
  while(todo)
    list(POP_FRONT todo f)
    if(f IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${f})
    get_property(uses GLOBAL PROPERTY SKIRMISH_USES_${f})
    list(APPEND todo ${uses})
  endwhile()
  get_property(order GLOBAL PROPERTY SKIRMISH_LAYER_ORDER)
  set(result "")
  foreach(f IN LISTS order)
    if(f IN_LIST seen)
      list(APPEND result ${f})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Links `target` to the layers `folders` and gives it RegisterLinkedLayers(), which calls the
# registration functions of those layers and of every layer below them, lowest first.
function(skirmish_link_layers target)
  skirmish_layer_closure(closure ${ARGN})
  set(declarations "")
  set(calls "")
  foreach(f IN LISTS closure)
    get_property(fn GLOBAL PROPERTY SKIRMISH_REGISTER_${f})
    if(fn)
      string(APPEND declarations "void ${fn}();\n")
      string(APPEND calls "  ${fn}();\n")
    endif()
  endforeach()
  foreach(f IN LISTS ARGN)
    skirmish_layer_target(${f} lib)
    target_link_libraries(${target} PRIVATE ${lib})
  endforeach()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_layers.cpp)
  file(CONFIGURE OUTPUT ${file} CONTENT
"// Made by cmake/Skirmish.cmake: registers what the layers ${target} links put into the scene
// vocabulary (components, bound methods, data rules), lowest layer first.
${declarations}
void RegisterLinkedLayers() {
${calls}}
")
  target_sources(${target} PRIVATE ${file})
endfunction()

# The layer a folder of tests/ (or of anything mirroring src/) belongs to: its nearest folder that
# is a layer ("game/ui/screens" -> "game/ui").
function(skirmish_layer_of path out)
  get_property(order GLOBAL PROPERTY SKIRMISH_LAYER_ORDER)
  set(p ${path})
  while(p)
    if(p IN_LIST order)
      set(${out} ${p} PARENT_SCOPE)
      return()
    endif()
    get_filename_component(p "${p}" DIRECTORY)
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

# skirmish_test(NAME core_tests SOURCES ... [LAYERS game/ui app ...] [RUNS_GAME]): one GoogleTest
# executable registered with CTest, linked to the layer its folder mirrors and to LAYERS (the
# layers whose components its scenes hold, or "app" for a test that runs the whole game
# in-process). RUNS_GAME: the test starts the skirmish executable (SKIRMISH_BINARY).
function(skirmish_test)
  cmake_parse_arguments(T "RUNS_GAME" "NAME;SHARDS" "SOURCES;LAYERS" ${ARGN})
  file(RELATIVE_PATH folder ${SKIRMISH_ROOT}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  skirmish_layer_of(${folder} own)
  add_executable(${T_NAME} ${T_SOURCES} ${SKIRMISH_ROOT}/tests/support/TestMain.cpp)
  target_include_directories(${T_NAME} PRIVATE ${SKIRMISH_ROOT}/tests)
  skirmish_link_layers(${T_NAME} ${own} ${T_LAYERS})
  target_link_libraries(${T_NAME} PRIVATE GTest::gtest GTest::gmock)
  target_compile_definitions(${T_NAME} PRIVATE
    SKIRMISH_ASSETS="${SKIRMISH_ROOT}/assets" SKIRMISH_TEST_DATA="${SKIRMISH_ROOT}/tests")
  if(T_RUNS_GAME)
    target_compile_definitions(${T_NAME} PRIVATE SKIRMISH_BINARY="$<TARGET_FILE:skirmish>")
    add_dependencies(${T_NAME} skirmish)
  endif()
  # A suite that plays whole missions runs as several shards (GoogleTest's own sharding), so its
  # long runs share the cores instead of holding one for minutes, above all under the sanitizers.
  if(NOT T_SHARDS)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
    return()
  endif()
  math(EXPR last "${T_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${T_NAME}_${shard} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME}_${shard} PROPERTIES ENVIRONMENT
      "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()
