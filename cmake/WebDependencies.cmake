# The browser build's libraries (Emscripten). tools/web.sh builds SDL2, Bullet and Recast/Detour
# from their Debian source packages into IDLE_WEB_DEPS and puts SQLite's amalgamation, Dear
# ImGui's sources and copies of the header-only libraries beside them; this file gives them the
# same target names as the desktop's packages, so that every module links as it does there.
set(IDLE_WEB_DEPS "$ENV{IDLE_WEB_DEPS}" CACHE PATH "The web libraries folder made by tools/web.sh")
if(NOT EXISTS "${IDLE_WEB_DEPS}/done" OR NOT EXISTS "${IDLE_WEB_DEPS}/host-headers/done")
  message(FATAL_ERROR "No web libraries at '${IDLE_WEB_DEPS}': build the web version with tools/web.sh")
endif()
set(web_prefix "${IDLE_WEB_DEPS}/prefix")
set(web_headers "${IDLE_WEB_DEPS}/host-headers")
list(APPEND CMAKE_FIND_ROOT_PATH "${web_prefix}")

# Compile settings of the whole browser build: exceptions (the game throws on bad data) and
# wasm tail calls (the sequences' coroutine hand-offs).
add_compile_options(-fexceptions -mtail-call -Wno-unknown-warning-option
                    -Wno-deprecated-experimental-coroutine)  # libc++ 14 has only <experimental/coroutine>
add_link_options(-fexceptions -mtail-call)

find_package(Threads REQUIRED)
# Recast/Detour's headers under recastnavigation/, as Debian installs them.
set(RECAST_INCLUDE_DIR "${web_prefix}/include" CACHE PATH "Recast/Detour headers" FORCE)

add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${web_headers}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${web_headers}")
# spdlog and fmt compiled into the code that uses them.
add_library(spdlog::spdlog INTERFACE IMPORTED)
set_target_properties(spdlog::spdlog PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${web_headers}"
  INTERFACE_COMPILE_DEFINITIONS "SPDLOG_HEADER_ONLY;FMT_HEADER_ONLY")

# SQLite: one thread, no extension loading.
add_library(web_sqlite STATIC "${web_prefix}/src/sqlite/sqlite3.c")
target_include_directories(web_sqlite PUBLIC "${web_prefix}/src/sqlite")
# One thread, and none of the parts the store does not use (JSON, extensions, shared cache):
# the page downloads less.
target_compile_definitions(web_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
                                              SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_OMIT_JSON
                                              SQLITE_OMIT_DEPRECATED SQLITE_OMIT_SHARED_CACHE
                                              SQLITE_OMIT_PROGRESS_CALLBACK)
target_compile_options(web_sqlite PRIVATE -w -Os)
add_library(SQLite::SQLite3 ALIAS web_sqlite)

add_library(PkgConfig::SDL2 STATIC IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  IMPORTED_LOCATION "${web_prefix}/lib/libSDL2.a"
  INTERFACE_INCLUDE_DIRECTORIES "${web_prefix}/include/SDL2")
# OpenGL ES 3 comes with Emscripten (WebGL2): nothing to link.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
set_target_properties(PkgConfig::BULLET PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${web_prefix}/include/bullet"
  INTERFACE_LINK_LIBRARIES "${web_prefix}/lib/libBulletDynamics.a;${web_prefix}/lib/libBulletCollision.a;${web_prefix}/lib/libLinearMath.a")

# stb's implementations, as Debian's libstb carries them.
set(web_stb_source "${CMAKE_BINARY_DIR}/web_stb.c")
file(WRITE "${web_stb_source}.in"
  "#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n"
  "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n"
  "#define STB_RECT_PACK_IMPLEMENTATION\n#include <stb_rect_pack.h>\n"
  "#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb_truetype.h>\n")
configure_file("${web_stb_source}.in" "${web_stb_source}" COPYONLY)
add_library(web_stb STATIC "${web_stb_source}")
target_include_directories(web_stb PUBLIC "${web_headers}/stb")
target_compile_options(web_stb PRIVATE -w -Os)
add_library(PkgConfig::STB ALIAS web_stb)

# Dear ImGui with its SDL2 backend and its OpenGL3 backend in the OpenGL ES 3 form.
set(web_imgui "${web_prefix}/src/imgui")
add_library(web_imgui STATIC
  "${web_imgui}/imgui.cpp" "${web_imgui}/imgui_draw.cpp" "${web_imgui}/imgui_tables.cpp"
  "${web_imgui}/imgui_widgets.cpp" "${web_imgui}/imgui_demo.cpp"
  "${web_imgui}/backends/imgui_impl_sdl.cpp" "${web_imgui}/backends/imgui_impl_opengl3.cpp")
target_include_directories(web_imgui PUBLIC "${web_imgui}")
target_compile_definitions(web_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3)
target_link_libraries(web_imgui PRIVATE PkgConfig::SDL2)
target_compile_options(web_imgui PRIVATE -w -Os)  # the debug overlay: size before speed
add_library(PkgConfig::IMGUI ALIAS web_imgui)
