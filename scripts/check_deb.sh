#!/usr/bin/env bash
# Installs the Debian package on a clean Debian 12 in a throwaway root, as a
# player would (dpkg -i, then apt-get -f install for its dependencies), checks
# that quenmar is on the PATH with every library found, that the menu entry
# and icon are in place, then removes the package and checks nothing is left.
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
cleanup() {
  umount "$chroot_dir/proc" 2>/dev/null || true
  rm -rf "$work"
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
