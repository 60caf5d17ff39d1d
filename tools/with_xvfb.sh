#!/usr/bin/env bash
# Runs a command on a virtual X server of its own (1280x720x24 unless XVFB_SCREEN says
# otherwise) and exits with the command's status. The server picks a free display itself
# (-displayfd), so tests started side by side never land on one another's server, as two
# `xvfb-run -a` started at the same moment can (the second then runs on the first one's display,
# without its authorisation).
#   tools/with_xvfb.sh COMMAND [ARG...]
set -uo pipefail
[ $# -gt 0 ] || { echo "usage: with_xvfb.sh COMMAND [ARG...]" >&2; exit 2; }

number=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x720x24}" -nolisten tcp 3>"$number" \
  >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$number"' EXIT

# The server writes its display number once it takes connections.
for _ in $(seq 200); do
  if [ -s "$number" ] && display=$(head -n 1 "$number") && [ -n "$display" ]; then break; fi
  if ! kill -0 "$server" 2>/dev/null; then echo "with_xvfb.sh: Xvfb did not start" >&2; exit 1; fi
  sleep 0.05
done
if [ -z "${display:-}" ]; then echo "with_xvfb.sh: Xvfb gave no display in 10 s" >&2; exit 1; fi

DISPLAY=":$display" XAUTHORITY=/dev/null "$@"
