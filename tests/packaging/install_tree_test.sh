#!/usr/bin/env bash
# Installs the build folder into an empty prefix and checks that the prefix holds the programs and every file
# a desktop needs, each in the place desktops look, and nothing else.
#   install_tree_test.sh BUILD_DIR PREFIX APP_ID VERSION
set -euo pipefail
source "$(dirname "$0")/checks.sh"
build=$1 prefix=$2 app_id=$3 version=$4
require_tool file file

rm -rf "$prefix"
"${CMAKE:-cmake}" --install "$build" --prefix "$prefix" >/dev/null
cd "$prefix"

expected=()
expect() { expected+=("$1"); [[ -f $1 ]] || fail "$1 is not installed"; }

expect_program() {
  expect "bin/$1"
  [[ -x bin/$1 ]] || fail "bin/$1 is not executable"
  [[ $(file -b "bin/$1") == ELF* ]] || fail "bin/$1 is not a program: $(file -b "bin/$1")"
}

expect_program brasa
# The offscreen renderer and the benchmark come later; each, once built, is installed with what belongs to it.
if [[ -e bin/brasa-render ]]; then
  expect_program brasa-render
  expect share/man/man1/brasa-render.1.gz
  printed=$(bin/brasa-render --version 2>&1) || fail "bin/brasa-render --version fails: $printed"
  [[ $printed == *"$version"* ]] || fail "bin/brasa-render --version prints '$printed', not the version $version"
fi
# The benchmark is for the build folder, not for users.
[[ ! -e bin/brasa-bench ]] || fail "bin/brasa-bench is installed; the benchmark stays in the build folder"
# The screensaver display mode, where Debian's daemon runs its display modes from, with its settings file.
if [[ -e libexec/xscreensaver/brasa-screensaver ]]; then
  expect libexec/xscreensaver/brasa-screensaver
  [[ -x libexec/xscreensaver/brasa-screensaver ]] || fail "libexec/xscreensaver/brasa-screensaver is not executable"
  expect share/xscreensaver/config/brasa-screensaver.xml
  expect share/applications/screensavers/brasa-screensaver.desktop
  expect share/man/man6/brasa-screensaver.6.gz
  printed=$(libexec/xscreensaver/brasa-screensaver --version 2>&1) || fail "brasa-screensaver --version fails: $printed"
  [[ $printed == *"$version"* ]] || fail "brasa-screensaver --version prints '$printed', not the version $version"
fi

expect "share/applications/$app_id.desktop"
expect "share/metainfo/$app_id.metainfo.xml"

# Each size goes in its own folder: a 48 px picture in the 32 px folder looks blurred in menus.
for size in 16 24 32 48 256; do
  icon=share/icons/hicolor/${size}x${size}/apps/$app_id.png
  expect "$icon"
  [[ -f $icon ]] && [[ $(file -b "$icon") == "PNG image data, $size x $size,"* ]] ||
    fail "$icon is not a $size x $size PNG image: $(file -b "$icon" 2>&1)"
done
icon=share/icons/hicolor/scalable/apps/$app_id.svg
expect "$icon"
[[ $(file -b "$icon" 2>&1) == *SVG* ]] || fail "$icon is not an SVG image: $(file -b "$icon" 2>&1)"

expect share/man/man6/brasa.6.gz
for page in share/man/man*/*; do
  gzip -t "$page" 2>/dev/null || fail "$page is not a gzip file"
done

expect share/doc/brasa/LICENSE
expect share/doc/brasa/CREDITS.md

# Whatever else lands here ends up in the package too: a new installed file belongs in the list above.
while IFS= read -r found; do
  found=${found#./}
  printf '%s\n' "${expected[@]}" | grep -qxF "$found" || fail "$found is installed but not expected"
done < <(find . -type f -o -type l)

finish
