#!/usr/bin/env bash
# Configures and builds one preset of CMakePresets.json, after installing what is missing
# (tools/setup.sh): the first step of every script here.
#   tools/build.sh PRESET [-DNAME=VALUE...] [TARGET...]     # e.g. tools/build.sh release game
# -D arguments go to the configure step, the others name targets (default: all). The build's
# output goes to standard error; standard output gets one line, the preset's build folder, so
# that a script takes its programs from there:  build=$(tools/build.sh release game)
# JOBS sets the number of parallel jobs (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ]; then
  echo "usage: tools/build.sh PRESET [-DNAME=VALUE...] [TARGET...]" >&2
  exit 2
fi
preset=$1
shift
defines=() targets=()
for a in "$@"; do
  case "$a" in
    -D*) defines+=("$a") ;;
    *) targets+=(--target "$a") ;;
  esac
done
tools/setup.sh >&2
cmake --preset "$preset" "${defines[@]}" >&2
cmake --build --preset "$preset" -j "${JOBS:-$(nproc)}" "${targets[@]}" >&2
# The preset's binaryDir, from the presets file that set it.
python3 - "$preset" <<'PY'
import json, os, sys
presets = {p["name"]: p for p in json.load(open("CMakePresets.json"))["configurePresets"]}
p = presets[sys.argv[1]]
while "binaryDir" not in p:
    p = presets[p["inherits"]]
folder = p["binaryDir"].replace("${sourceDir}", ".").replace("${presetName}", sys.argv[1])
print(os.path.abspath(folder))
PY
