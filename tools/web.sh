#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly, WebGL2) into build/web/ and serves it on
# 127.0.0.1. `tools/web.sh --build-only` stops after the build; `--port N` picks the port
# (default 8080); `--host ADDR` serves on another address of this machine (a phone on the same
# network opens http://ADDR:PORT/).
#
# The libraries the game links (SDL2, Bullet, Recast/Detour, Dear ImGui, SQLite) are built
# once from their Debian source packages into a cache folder named after their versions and
# the compiler's: $IDLE_WEB_DEPS, default ~/.cache/idle-arcade/web-deps/<versions>.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

build_only=0
port=8080
host=127.0.0.1
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --port) port="$2"; shift ;;
    --host) host="$2"; shift ;;
    -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done

# --- Packages -------------------------------------------------------------------------------
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
tools/setup.sh emscripten chromium dpkg-dev tcl nodejs
# The packaged emcc looks for its JavaScript modules in Debian's node folder.
export NODE_PATH=/usr/share/nodejs

# --- Library sources ------------------------------------------------------------------------
# Source packages come from the same archives as the machine's binary packages: a deb-src
# twin of each of its own deb entries.
src_list=/etc/apt/sources.list.d/idle-arcade-src.sources
source_packages=(libsdl2 bullet recastnavigation imgui sqlite3)
version_of() { apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | head -1; }
if [ -z "$(version_of libsdl2)" ]; then
  echo "web: adding source entries for the machine's own archives ($src_list)"
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ "$f" = "$src_list" ] && continue
    # Only the entries of enabled archives that carry binary packages.
    sed -e '/^#/d' -e 's/^Types:.*\bdeb\b.*$/Types: deb-src/' "$f" >>"$tmp"
    echo >>"$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"${tmp}.list" || true
    [ -s "${tmp}.list" ] && "${sudo_cmd[@]}" cp "${tmp}.list" /etc/apt/sources.list.d/idle-arcade-src.list
  fi
  "${sudo_cmd[@]}" cp "$tmp" "$src_list"
  rm -f "$tmp" "${tmp}.list"
  "${sudo_cmd[@]}" apt-get update -qq
fi

key="emcc-$(cat /usr/share/emscripten/emscripten-version.txt | tr -d '"\n')"
for p in "${source_packages[@]}"; do
  v=$(version_of "$p")
  [ -n "$v" ] || { echo "web: no source package $p in the machine's archives" >&2; exit 1; }
  key="$key,$p-$v"
done
# The recipe below is part of the key: a change to it builds the libraries again.
recipe=$(sed -n '/^# --- Library builds/,/^# --- End of library builds/p' "$0" | sha1sum | cut -c1-8)
key="$key,recipe-$recipe"
deps=${IDLE_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/idle-arcade/web-deps/$(echo "$key" | sha1sum | cut -c1-12)}
jobs=${IDLE_WEB_JOBS:-$(nproc)}

# --- Library builds -------------------------------------------------------------------------
# Each library is built for wasm with only the parts the game links; SQLite, Dear ImGui and
# stb are compiled by the game's own CMake from the sources placed here (cmake/WebDependencies.cmake).
if [ ! -f "$deps/done" ]; then
  echo "web: building the libraries into $deps ($key)"
  rm -rf "$deps"
  mkdir -p "$deps/src" "$deps/prefix/include" "$deps/build"
  echo "$key" >"$deps/versions"
  (cd "$deps/src" && for p in "${source_packages[@]}"; do apt-get source -qq "$p" >/dev/null 2>&1 || { echo "web: apt-get source $p failed" >&2; exit 1; }; done)
  src_dir() { find "$deps/src" -maxdepth 1 -type d -name "$1-*" | head -1; }
  common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps/prefix"
          -DBUILD_SHARED_LIBS=OFF)
  # SDL2: video, events and audio through the browser; no threads (the page has none).
  emcmake cmake -S "$(src_dir libsdl2)" -B "$deps/build/sdl2" "${common[@]}" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF \
    -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_FILESYSTEM=ON >/dev/null
  cmake --build "$deps/build/sdl2" -j "$jobs" --target install >/dev/null
  # Bullet: collision, dynamics and the maths library.
  emcmake cmake -S "$(src_dir bullet)" -B "$deps/build/bullet" "${common[@]}" \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON \
    -DUSE_GLUT=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF >/dev/null
  cmake --build "$deps/build/bullet" -j "$jobs" --target BulletDynamics BulletCollision LinearMath >/dev/null
  mkdir -p "$deps/prefix/include/bullet" "$deps/prefix/lib"
  (cd "$(src_dir bullet)/src" && find . -name '*.h' -exec cp --parents {} "$deps/prefix/include/bullet/" \;)
  find "$deps/build/bullet" -name 'lib*.a' -exec cp {} "$deps/prefix/lib/" \;
  # Recast/Detour with DetourCrowd, headers under recastnavigation/ as Debian installs them.
  emcmake cmake -S "$(src_dir recastnavigation)" -B "$deps/build/recast" "${common[@]}" \
    -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF >/dev/null
  cmake --build "$deps/build/recast" -j "$jobs" --target Recast Detour DetourCrowd >/dev/null
  mkdir -p "$deps/prefix/include/recastnavigation"
  for m in Recast Detour DetourCrowd; do
    cp "$(src_dir recastnavigation)/$m/Include/"*.h "$deps/prefix/include/recastnavigation/"
  done
  find "$deps/build/recast" -name 'lib*.a' -exec cp {} "$deps/prefix/lib/" \;
  # SQLite: its amalgamation, made by the source tree's own tools (tclsh).
  sqlite_src=$(src_dir sqlite3)
  mkdir -p "$deps/build/sqlite"
  (cd "$deps/build/sqlite" && "$sqlite_src/configure" --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null)
  mkdir -p "$deps/prefix/src/sqlite"
  cp "$deps/build/sqlite/sqlite3.c" "$deps/build/sqlite/sqlite3.h" "$deps/prefix/src/sqlite/"
  cp "$deps/build/sqlite/sqlite3.h" "$deps/prefix/include/"
  # Dear ImGui: the core and its SDL2 and OpenGL3 backends, compiled with the game.
  mkdir -p "$deps/prefix/src/imgui"
  imgui_src=$(src_dir imgui)
  cp "$imgui_src"/*.cpp "$imgui_src"/*.h "$deps/prefix/src/imgui/"
  mkdir -p "$deps/prefix/src/imgui/backends"
  cp "$imgui_src"/backends/imgui_impl_sdl.* "$imgui_src"/backends/imgui_impl_opengl3* "$deps/prefix/src/imgui/backends/"
  rm -rf "$deps/build"
  touch "$deps/done"
fi
# --- End of library builds ------------------------------------------------------------------

# Header-only libraries come from the machine's own -dev packages (same versions as the
# desktop build): copied, so that the wasm build never sees the host's /usr/include.
headers="$deps/host-headers"
if [ ! -f "$headers/done" ]; then
  rm -rf "$headers"
  mkdir -p "$headers/stb"
  cp -r /usr/include/glm /usr/include/nlohmann /usr/include/spdlog /usr/include/fmt "$headers/"
  cp /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h \
     /usr/include/stb/stb_rect_pack.h /usr/include/stb/stb_truetype.h "$headers/stb/"
  touch "$headers/done"
fi

# --- The game -------------------------------------------------------------------------------
export IDLE_WEB_DEPS="$deps"
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs" --target game
out="$root/build/web"
echo "web: built $(ls "$out"/index.* "$out"/game.* 2>/dev/null | tr '\n' ' ')"
[ "$build_only" -eq 1 ] && exit 0

echo "web: serving build/web at http://$host:$port/ (Ctrl-C stops)"
exec python3 -m http.server --bind "$host" --directory "$out" "$port"
