#!/usr/bin/env bash
# Installs the Debian packages the project builds and runs with, when they are missing.
# Safe to run again: it only asks apt for what is not installed yet. Further packages a script
# needs besides these (tools/web.sh's) come as arguments.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libepoxy-dev libglm-dev libbullet-dev librecast-dev libsqlite3-dev sqlite3
  nlohmann-json3-dev libspdlog-dev libimgui-dev libstb-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri xdotool
  parallel  # tools/sweep.py spreads its cells over machines with GNU parallel
  clang libclang-rt-dev llvm  # the fuzz preset: clang, libFuzzer, llvm-symbolizer for reports
)

packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
