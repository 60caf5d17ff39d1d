# Common compile settings for every target of the project.
add_library(idle_options INTERFACE)
target_compile_options(idle_options INTERFACE -Wall -Wextra -Wno-missing-field-initializers
  -Wno-restrict)  # GCC 12 false positives in std::string (PR 105329)
if(IDLE_ASAN)
  target_compile_options(idle_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                -fno-sanitize-recover=undefined)
  target_link_options(idle_options INTERFACE -fsanitize=address,undefined)
endif()
if(IDLE_FUZZ)
  # Every library is instrumented for coverage and both sanitizers; the fuzz targets add
  # libFuzzer's main at link time.
  target_compile_options(idle_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                -fno-omit-frame-pointer -fno-sanitize-recover=undefined
                                                -Wno-unknown-warning-option)
  target_link_options(idle_options INTERFACE -fsanitize=address,undefined)
endif()

# idle_module(NAME SOURCES... DEPS ...): one library target for one engine module or framework
# folder, with its folder as the public include root.
function(idle_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;INCLUDE" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(ARG_INCLUDE)
    target_include_directories(${name} PUBLIC ${ARG_INCLUDE})
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE idle_options)
endfunction()

# idle_test(NAME SOURCES... DEPS ...): one GoogleTest executable registered with CTest.
function(idle_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock idle_options)
  target_compile_definitions(${name} PRIVATE IDLE_ASSETS_DIR="${IDLE_ASSETS_DIR}"
                                             IDLE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}")
endfunction()
