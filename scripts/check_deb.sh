#!/usr/bin/env bash
# Installs the Debian package on a clean Debian 12 in a throwaway root, as a
# player would (dpkg -i, then apt-get -f install for its dependencies), checks
# that quenmar is on the PATH with every library found, that the menu entry
# and icon are in place and that it opens its window (on an Xvfb of the
# host), then removes the package and checks nothing is left.
#   scripts/check_deb.sh [package.deb]     (default: the newest in build/package)
# Needs root and debootstrap; the root is made anew (about a minute) and
# deleted afterwards.
set -euo pipefail
root_dir=$(cd "$(dirname "$0")/.." && pwd)
deb=${1:-$(ls -t "$root_dir"/build/package/quenmar_*.deb 2>/dev/null | head -1)}
[ -f "$deb" ] || { echo "check_deb.sh: no package; run scripts/package.sh first" >&2; exit 2; }
[ "$(id -u)" = 0 ] || { echo "check_deb.sh: needs root (chroot)" >&2; exit 2; }
command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap
mirror=$(sed -n 's/^URIs: *\([^ ]*\/debian\)$/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -1)
mirror=${mirror:-$(awk '$1 == "deb" && $3 == "bookworm" {print $2; exit}' /etc/apt/sources.list 2>/dev/null)}

work=$(mktemp -d /tmp/quenmar-deb-check.XXXXXX)
chroot_dir=$work/root
xvfb_pid=
client_pid=
cleanup() {
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  umount "$chroot_dir/tmp/.X11-unix" 2>/dev/null || true
  umount "$chroot_dir/proc" 2>/dev/null || true
  # Never delete through a mount that is still there.
  if ! grep -q " $work/" /proc/mounts; then rm -rf "$work"; fi
}
trap cleanup EXIT

echo "== debootstrap bookworm (minbase)"
debootstrap --variant=minbase bookworm "$chroot_dir" ${mirror:+"$mirror"} >"$work/debootstrap.log" 2>&1 ||
  { tail -20 "$work/debootstrap.log"; exit 1; }
mount -t proc proc "$chroot_dir/proc"
cp "$deb" "$chroot_dir/tmp/quenmar.deb"
in_root() { chroot "$chroot_dir" env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin:/usr/games \
  DEBIAN_FRONTEND=noninteractive HOME=/root "$@"; }

in_root apt-get update -qq
echo "== dpkg -i (stops on the missing dependencies)"
in_root dpkg -i /tmp/quenmar.deb >"$work/dpkg.log" 2>&1 && echo "(installed at once)" ||
  grep -m3 "depends on" "$work/dpkg.log" || true
echo "== apt-get -f install"
in_root apt-get -f install -y -qq --no-install-recommends >"$work/apt.log" 2>&1 ||
  { tail -20 "$work/apt.log"; exit 1; }

failures=0
check() {
  local what=$1
  shift
  if "$@" >/dev/null 2>&1; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}
check "the package is installed" in_root dpkg-query -W -f='${Status}' quenmar
check "quenmar is on the PATH" in_root sh -c 'command -v quenmar'
check "every library of quenmar is found" in_root sh -c '! ldd "$(command -v quenmar)" | grep -q "not found"'
check "the menu entry is installed" test -f "$chroot_dir/usr/share/applications/org.quenmar.Quenmar.desktop"
check "the icon is in the hicolor theme" \
  test -f "$chroot_dir/usr/share/icons/hicolor/48x48/apps/org.quenmar.Quenmar.png" -a \
  -f "$chroot_dir/usr/share/icons/hicolor/index.theme"
check "the manual page is installed" test -f "$chroot_dir/usr/share/man/man6/quenmar.6.gz"

# The packaged client starts on this root: an X server of the host shares its
# socket with the root, and the client's window must appear on it.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  display=":$(head -1 "$work/display")"
  mkdir -p "$chroot_dir/tmp/.X11-unix"
  mount --bind /tmp/.X11-unix "$chroot_dir/tmp/.X11-unix"
  chroot "$chroot_dir" env -i PATH=/usr/bin:/bin DISPLAY="$display" HOME=/root quenmar \
    >"$work/client.log" 2>&1 &
  client_pid=$!
  opened=
  for _ in $(seq 300); do
    if DISPLAY=$display xdotool search --onlyvisible --name '^Quenmar' >/dev/null 2>&1; then
      opened=1
      break
    fi
    kill -0 "$client_pid" 2>/dev/null || break
    sleep 0.1
  done
  check "the packaged client opens its window" test -n "$opened"
  [ -n "$opened" ] || sed 's/^/  client: /' "$work/client.log"
  kill "$client_pid" 2>/dev/null || true
  wait "$client_pid" 2>/dev/null || true
  client_pid=
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
  umount "$chroot_dir/tmp/.X11-unix"
else
  echo "(no Xvfb or xdotool here: the client is not started)"
fi

in_root dpkg -L quenmar | grep -v '/$' >"$work/files"
echo "== apt-get purge quenmar"
in_root apt-get purge -y -qq quenmar >"$work/purge.log" 2>&1 || { tail -20 "$work/purge.log"; exit 1; }
check "the package is gone" sh -c "! chroot '$chroot_dir' dpkg-query -W quenmar"
left=0
while IFS= read -r f; do
  [ -f "$chroot_dir$f" ] && { echo "left behind: $f"; left=1; }
done <"$work/files"
check "no file of the package is left" test "$left" = 0
check "the menu entry is gone" test ! -e "$chroot_dir/usr/share/applications/org.quenmar.Quenmar.desktop"
[ "$failures" = 0 ] && echo "the package installs, works and removes cleanly"
exit "$failures"
