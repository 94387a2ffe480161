#!/usr/bin/env bash
# Builds the Debian package of the client with CPack:
#   scripts/package.sh [build-dir]       (default: build/)
# Installs what is missing, builds only what the package holds (the client,
# its manual page and icons) and writes quenmar_<version>_<arch>.deb into
# <build-dir>/package; its library dependencies come from dpkg-shlibdeps.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-"$root/build"}
bash "$root/scripts/setup.sh"
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja >/dev/null
fi
cmake --build "$dir" -j"$(nproc)" --target quenmar quenmar_desktop_files
out="$dir/package"
mkdir -p "$out"
cpack --config "$dir/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log" >&2; exit 1; }
deb=$(ls -t "$out"/quenmar_*.deb | head -1)
echo "$deb"
dpkg-deb --field "$deb" Package Version Architecture Depends
