#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and checks what a desktop
# needs: the client on the prefix's bin, a desktop entry and AppStream file
# that validate, the icon at every hicolor size, and a manual page that renders
# without warnings and holds every line of the client's own help tables.
#   install_test.sh BUILD_DIR MANPAGE_GENERATOR
set -uo pipefail
build=$1
generator=$2
app_id=org.quenmar.Quenmar
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
checks=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
check() { # check "what" command...
  local what=$1
  shift
  checks=$((checks + 1))
  local output
  if ! output=$("$@" 2>&1); then
    fail "$what"
    [ -n "$output" ] && echo "$output" | sed 's/^/  /'
  fi
}

if ! cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
  cat "$prefix.log"
  rm -f "$prefix.log"
  echo "FAIL: cmake --install"
  exit 1
fi
rm -f "$prefix.log"

desktop=$prefix/share/applications/$app_id.desktop
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
manpage=$prefix/share/man/man6/quenmar.6.gz

# The files, where a desktop looks for them.
check "the client is installed and executable" test -x "$prefix/bin/quenmar"
check "the desktop entry is installed" test -f "$desktop"
check "the AppStream file is installed" test -f "$metainfo"
check "the manual page is installed in section 6" test -f "$manpage"
for size in 16 22 24 32 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png
  check "icon ${size}x${size} is a ${size}x${size} PNG" \
    test "$(identify -format '%m %wx%h' "$icon" 2>/dev/null)" = "PNG ${size}x${size}"
done
check "every shared library of the client resolves" \
  bash -c "! ldd '$prefix/bin/quenmar' | grep -q 'not found'"

# The desktop entry and the metadata agree with each other and with what is installed.
check "desktop-file-validate passes" desktop-file-validate "$desktop"
check "the desktop entry runs the installed program" \
  test -x "$prefix/bin/$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
check "the desktop entry's icon is installed" \
  test -f "$prefix/share/icons/hicolor/48x48/apps/$(sed -n 's/^Icon=//p' "$desktop").png"
check "appstreamcli validate passes" appstreamcli validate --no-net "$metainfo"
check "the metadata launches the installed desktop entry" \
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo"
check "the metadata names the installed program" grep -q "<binary>quenmar</binary>" "$metainfo"

# The manual page: no warnings from man or groff, and the help tables whole.
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$manpage" 2>&1 >/dev/null)
checks=$((checks + 1))
[ -z "$warnings" ] || fail "man -l warns: $warnings"
check "apropos can read the page's NAME line" \
  grep -qF -- "quenmar - graphical client" <<<"$(lexgrog "$manpage" 2>&1)"
rendered=$(LC_ALL=C.UTF-8 MANWIDTH=250 man -l "$manpage" 2>/dev/null | sed "s/.\x08//g" | tr -s ' \t\n' ' ')
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "CLIENT COMMANDS" KEYS FILES "DEBUG LOG" ENVIRONMENT; do
  check "the manual page has the $section section" grep -q " $section " <<<" $rendered "
done
check "every template marker of the manual page is filled" \
  bash -c '! grep -Eq "@[A-Z_]+@"' <<<"$rendered"
check "the manual page names the debug log" grep -qF "/tmp/quenmar_zolvent.txt" <<<"$rendered"
check "the manual page names the configuration directory" grep -qF '$HOME/.Quenmar' <<<"$rendered"
check "the manual page documents both options" grep -qF "quenmar [-l launcher-version] [-n]" <<<"$rendered"

# Every line "//commands" and "//help" print is in the page: the rendered
# text shows the key and its description, and the page source has the key as
# a tagged paragraph's tag with the description after it (split here at the
# last " - ", as a key may itself be "-").
source=$(zcat "$manpage")
roff() { local t=${1//\\/\\e}; printf '%s' "${t//-/\\-}"; }
lines=0
while IFS= read -r line; do
  lines=$((lines + 1))
  line=$(tr -s ' ' <<<"$line")
  case "$line" in
  *----)
    title=${line%% -*}
    check "the manual page shows '$title'" grep -qF -- "$title" <<<"$rendered"
    check "'$title' is a subsection" grep -qxF -- ".SS $(roff "$title")" <<<"$source"
    ;;
  *" - "*)
    key=${line% - *}
    text=${line##* - }
    check "the manual page shows '$key'" grep -qF -- "$key" <<<"$rendered"
    check "the manual page shows '$text'" grep -qF -- "$text" <<<"$rendered"
    check "'$key' tags '$text'" grep -qxF -- "$(roff "$text")" \
      <<<"$(grep -A1 -xF -- ".B $(roff "$key")" <<<"$source" | tail -n +2)"
    ;;
  *) check "the manual page shows '$line'" grep -qF -- "$line" <<<"$rendered" ;;
  esac
done < <("$generator" --plain)
checks=$((checks + 1))
[ "$lines" -ge 20 ] || fail "the help tables gave only $lines lines"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
