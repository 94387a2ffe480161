#!/usr/bin/env bash
# Installs what is missing, builds, starts the demo server in the background
# and the client against it on the current X display; stops the server when
# the client exits.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh "$root/build"
pack="$root/build/tools/demo/soundpack/pack"
pids=
trap 'for p in $pids; do kill "$p" 2>/dev/null || true; done' EXIT
# The demo web site: the demo sound pack and its gzip manifest at
# http://localhost/soundpack, where the client's updater fetches them.
# Port 80 needs root; without it the pack is copied in directly instead.
web="$root/build/tools/web/quenmar_web_server"
web_up=
if [ -x "$web" ] && [ -d "$pack" ] && [ "$(id -u)" = 0 ]; then
  "$web" --root "$pack" --address 127.0.0.1 --port 80 >"$root/build/web_server.log" 2>&1 &
  web_pid=$!
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    grep -q '^listening' "$root/build/web_server.log" 2>/dev/null && { web_up=1; break; }
    kill -0 "$web_pid" 2>/dev/null || break
    sleep 0.2
  done
  if [ -n "$web_up" ]; then pids="$pids $web_pid"; else kill "$web_pid" 2>/dev/null || true; fi
fi
if [ -z "$web_up" ]; then
  echo "run.sh: the demo web server cannot use port 80 (needs root and a free port);" \
    "copying the demo sound pack into \$HOME/.Quenmar/soundpack instead." >&2
  # Files already there are kept.
  if [ -d "$pack" ] && [ -n "${HOME:-}" ]; then
    (umask 077 && mkdir -p "$HOME/.Quenmar/soundpack" && cp -Rn "$pack/." "$HOME/.Quenmar/soundpack/") || true
  fi
fi

demo="$root/build/tools/demo/quenmar_demo_server"
if [ -x "$demo" ]; then
  "$demo" >"$root/build/demo_server.log" 2>&1 &
  pids="$pids $!"
fi
"$root/build/src/quenmar" "$@"
