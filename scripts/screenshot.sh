#!/usr/bin/env bash
# Renders the README's picture: the real client under Xvfb, logged in to the
# demo world with its panels busy (map, bars, buttons, channels, popups, a
# fight), saved as docs/screenshot.png.
#   scripts/screenshot.sh [output.png]
# Builds the client and the demo server first; holds /tmp/quenmar-e2e.lock
# while the demo server has the game port 3102.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/docs/screenshot.png"}
build=${QUENMAR_BUILD_DIR:-"$root/build"}

if [ -z "${QUENMAR_SCREENSHOT_LOCKED:-}" ]; then
  bash "$root/scripts/setup.sh"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja >/dev/null
  fi
  flock /tmp/quenmar-build.lock cmake --build "$build" -j"$(nproc)" --target quenmar quenmar_demo_server
  QUENMAR_SCREENSHOT_LOCKED=1 exec flock /tmp/quenmar-e2e.lock bash "$0" "$@"
fi

work=$(mktemp -d /tmp/quenmar-screenshot.XXXXXX)
pids=()
# Ends a process we started: asked first, forced after five seconds (the
# client may be showing a question instead of exiting).
stop_pid() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    stop_pid "${pids[i]}"
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Waits (polling every 0.1 s) until the command succeeds; fails after $1 seconds.
wait_for() {
  local limit=$1
  shift
  local end=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    if [ "$SECONDS" -ge "$end" ]; then
      echo "screenshot.sh: timed out waiting for: $*" >&2
      return 1
    fi
    sleep 0.1
  done
}

# Waits until the screen has not changed for a while (two grabs 0.4 s apart
# alike), or up to $1 seconds: the client has drawn what it was sent.
settle() {
  local end=$((SECONDS + $1)) last= now
  while [ "$SECONDS" -lt "$end" ]; do
    now=$(import -window root -depth 8 rgb:- | md5sum)
    [ "$now" = "$last" ] && return 0
    last=$now
    sleep 0.4
  done
}

type_line() {
  xdotool type --delay 25 -- "$1"
  xdotool key Return
}

# A private X server; -displayfd picks a free display number.
Xvfb -displayfd 3 -screen 0 1280x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for 20 test -s "$work/display"
export DISPLAY=":$(head -1 "$work/display")"

"$build/tools/demo/quenmar_demo_server" 2>"$work/demo.log" &
pids+=($!)
wait_for 20 grep -q "listening" "$work/demo.log"

# The character's settings turn on the parts that are off by default: the
# channel window, the direction pad and the function-key buttons.
mkdir -p "$work/home/.Quenmar/char_configs"
cat >"$work/home/.Quenmar/char_configs/Aldric.cfg" <<'XML'
<single_config>
  <name>Aldric</name>
  <channel_window_enable>1</channel_window_enable>
  <direction_button_enable>1</direction_button_enable>
  <fkey_button_display>1</fkey_button_display>
</single_config>
XML
HOME="$work/home" "$build/src/quenmar" >"$work/client.log" 2>&1 &
client=$!
pids+=($client)
wait_for 20 xdotool search --onlyvisible --pid "$client" --name '^Quenmar$'
window=$(xdotool search --onlyvisible --pid "$client" --name '^Quenmar$' | head -1)
wait_for 20 grep -q "client 1: connected" "$work/demo.log"
# Keys go to the window under the pointer (there is no window manager).
xdotool mousemove --window "$window" 400 300
settle 10

type_line "Aldric"
settle 5
type_line "demo"
settle 10
for line in "look" "chat Well met, travellers!" "group" "cast burning hands" "who" "score" \
  "n" "n"; do
  type_line "$line"
  settle 5
done
# The popup windows, through their keys (Control 1 to 9).
for key in 1 2 3; do
  xdotool mousemove --window "$window" 400 300 key "ctrl+$key"
  settle 5
done

# The client's visible windows as "id x y width height", the main one first.
client_windows() {
  for w in $(xdotool search --onlyvisible --pid "$client" --name ""); do
    xwininfo -id "$w" | awk -v id="$w" '/the root window/ {root=1}
      /Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
      /Width:/ {w=$2} /Height:/ {h=$2}
      END {if (!root && w > 1 && h > 1) print id, x, y, w, h}'
  done | sort -k1,1 -n | awk -v main="$window" '$1 == main {print; next} {rest = rest $0 "\n"}
    END {printf "%s", rest}'
}

# Without a window manager every popup opens at the same place, over the main
# window and without a title bar: lay them out in rows below it, as a player
# would, with room above each for the title the picture gives it.
caption=20
{
  read -r _ main_x main_y main_w main_h
  x=$main_x
  y=$((main_y + main_h + 8 + caption))
  row=0
  while read -r id _ _ w h; do
    if [ "$x" -gt "$main_x" ] && [ $((x + w)) -gt $((main_x + main_w)) ]; then
      x=$main_x
      y=$((y + row + 8 + caption))
      row=0
    fi
    xdotool windowmove "$id" "$x" "$y"
    x=$((x + w + 8))
    [ "$h" -gt "$row" ] && row=$h
  done
} < <(client_windows)
settle 5

# A fight: the enemy's bar and the combat log. The picture is taken after
# the first round (a second after the attack), before the rat dies.
type_line "kill rat"
# Something half typed in the input line.
xdotool type --delay 25 -- "cast shocking gr"
sleep 1.5
settle 2

# The picture: the part of the screen that holds the client's windows, with
# a title bar drawn over each popup.
client_windows >"$work/windows"
read -r left top right bottom < <(awk -v c=$caption 'NR == 1 {l=$2; t=$3; r=$2+$4; b=$3+$5}
  NR > 1 {$3 -= c; $5 += c}
  {if ($2 < l) l=$2; if ($3 < t) t=$3; if ($2+$4 > r) r=$2+$4; if ($3+$5 > b) b=$3+$5}
  END {print l, t, r, b}' "$work/windows")
titles=()
while read -r id x y w _; do
  title=$(xdotool getwindowname "$id")
  titles+=(-fill '#1c2b55' -draw "rectangle $x,$((y - caption)) $((x + w - 1)),$((y - 1))"
    -fill '#f4c850' -annotate "+$((x + 6))+$((y - 6))" "$title")
done < <(tail -n +2 "$work/windows")
mkdir -p "$(dirname "$out")"
import -window root "$work/screen.png"
convert "$work/screen.png" -font DejaVu-Sans -pointsize 12 "${titles[@]}" \
  -crop "$((right - left))x$((bottom - top))+$left+$top" +repage -strip "$out"
echo "$out ($((right - left))x$((bottom - top)))"
