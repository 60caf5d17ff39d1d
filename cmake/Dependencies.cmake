# Third-party libraries, all from Debian packages (tools/setup.sh installs them). The browser
# build has its own, made by tools/web.sh.
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(spdlog REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(glm REQUIRED)
if(IDLE_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(IDLE_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
# Window, rendering and the debug overlay. Dear ImGui's SDL2 and OpenGL3 backends come compiled
# in Debian's libimgui.a; stb's implementations come compiled in libstb.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
# Window tests run each on a virtual X server of its own (tools/with_xvfb.sh) where Xvfb is here.
find_program(XVFB Xvfb)
if(XVFB)
  set(IDLE_WITH_XVFB ${PROJECT_SOURCE_DIR}/tools/with_xvfb.sh)
endif()
