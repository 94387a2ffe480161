#!/usr/bin/env bash
# Builds the Debian package with CPack from the build tree into a temporary
# directory and checks it: its fields, that every shared library the client
# needs is covered by a dependency, its files, and that it installs into and
# removes cleanly from an empty dpkg root (dependencies ignored there; the full
# install on a clean Debian 12 is scripts/check_deb.sh).
#   deb_test.sh BUILD_DIR
set -uo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
checks=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
check() {
  local what=$1
  shift
  checks=$((checks + 1))
  local output
  if ! output=$("$@" 2>&1); then
    fail "$what"
    [ -n "$output" ] && echo "$output" | sed 's/^/  /'
  fi
}

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack"
  exit 1
fi
deb=$(ls "$work"/out/quenmar_*.deb 2>/dev/null | head -1)
[ -f "$deb" ] || { echo "FAIL: cpack made no quenmar_*.deb"; exit 1; }

field() { dpkg-deb --field "$deb" "$1"; }
check "Package is quenmar" test "$(field Package)" = quenmar
check "Section is games" test "$(field Section)" = games
check "Architecture is the machine's" test "$(field Architecture)" = "$(dpkg --print-architecture)"
check "the maintainer has a name and an address" grep -Eq '^[^<]+ <[^>]+@[^>]+>$' <<<"$(field Maintainer)"
check "the description has a summary and a body" test "$(field Description | wc -l)" -ge 2

# Every library the client loads comes from a package the .deb depends on.
depends=$(field Depends)
for library in $(objdump -p "$build/src/quenmar" | awk '$1 == "NEEDED" {print $2}'); do
  path=$(ldd "$build/src/quenmar" | awk -v l="$library" '$1 == l {print $3}')
  real=$(readlink -f "$path")
  owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$real" 2>/dev/null || dpkg -S "${path#/usr}" 2>/dev/null)
  owner=${owner%%:*}
  checks=$((checks + 1))
  if [ -z "$owner" ]; then
    fail "no package owns $library ($path)"
  elif ! sed 's/ *([^)]*)//g; s/ *| */\n/g; s/, */\n/g' <<<"$depends" | grep -qxF -- "$owner"; then
    fail "Depends lacks $owner (for $library): $depends"
  fi
done
check "Depends names the icon theme" grep -q "hicolor-icon-theme" <<<"$depends"

# The files, in the standard places under /usr.
dpkg-deb --contents "$deb" | awk '{print $6}' >"$work/contents"
for path in ./usr/bin/quenmar ./usr/share/applications/org.quenmar.Quenmar.desktop \
  ./usr/share/metainfo/org.quenmar.Quenmar.metainfo.xml ./usr/share/man/man6/quenmar.6.gz \
  ./usr/share/icons/hicolor/48x48/apps/org.quenmar.Quenmar.png \
  ./usr/share/icons/hicolor/256x256/apps/org.quenmar.Quenmar.png; do
  check "the package holds $path" grep -qx -- "$path" "$work/contents"
done
check "nothing is installed outside /usr" bash -c "! grep -v '^\./usr/\|^\./$' '$work/contents'"
dpkg-deb -x "$deb" "$work/tree"
check "the packaged client is stripped" bash -c "file '$work/tree/usr/bin/quenmar' | grep -q ', stripped'"
check "the packaged desktop entry validates" \
  desktop-file-validate "$work/tree/usr/share/applications/org.quenmar.Quenmar.desktop"

# Install into an empty dpkg root and remove again: nothing may be left.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg_root() { dpkg --root="$root" --log=/dev/null --force-depends --force-not-root "$@"; }
check "dpkg installs the package into an empty root" dpkg_root -i "$deb"
check "the client is on the root's /usr/bin" test -x "$root/usr/bin/quenmar"
check "dpkg purges the package" dpkg_root --purge quenmar
checks=$((checks + 1))
left=$(find "$root" -path "$root/var" -prune -o \( -type f -o -type l \) -print)
[ -z "$left" ] || fail "files left after the purge: $left"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
