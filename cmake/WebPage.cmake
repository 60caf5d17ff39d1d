# The browser build of the game: game.js, game.wasm and game.data (the assets and the fonts)
# beside the page (web/index.html) in IDLE_WEB_OUTPUT_DIR.
set(IDLE_WEB_OUTPUT_DIR "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the page and the game go")

function(idle_web_page target)
  set(fonts /usr/share/fonts/truetype/dejavu)
  set(runtime_funcs "${CMAKE_BINARY_DIR}/web_runtime_funcs.json")
  file(WRITE "${runtime_funcs}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  set_target_properties(${target} PROPERTIES SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY "${IDLE_WEB_OUTPUT_DIR}")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -Os
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sTOTAL_STACK=4MB
    -sFORCE_FILESYSTEM=1 -lidbfs.js
    # What SDL's browser backend calls in Emscripten's runtime (its own port asks for the same);
    # from a file, since the names begin with a '$'.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${runtime_funcs}"
    -sEXPORTED_FUNCTIONS=_main,_idle_web_dump,_idle_web_send,_idle_web_page_hidden,_idle_web_safe_area,_free
    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS,addRunDependency,removeRunDependency
    "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
    "--preload-file=${fonts}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
    "--preload-file=${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf")
  # The page and its script come along with every build.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/web/index.html"
            "${CMAKE_SOURCE_DIR}/web/page.js" "${IDLE_WEB_OUTPUT_DIR}/"
    VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    "${CMAKE_SOURCE_DIR}/web/index.html" "${CMAKE_SOURCE_DIR}/web/page.js")
endfunction()
