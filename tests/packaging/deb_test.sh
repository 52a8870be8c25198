#!/usr/bin/env bash
# Builds the Debian package with cpack and checks its control fields, that its dependencies cover every
# library the programs load, and that it holds exactly what `cmake --install` puts in a prefix.
#   deb_test.sh BUILD_DIR OUT_DIR INSTALLED_PREFIX VERSION
# Fails when cpack, dpkg-shlibdeps, dpkg-deb or objdump is missing (make test installs them).
set -euo pipefail
source "$(dirname "$0")/checks.sh"
build=$1 out=$2 installed=$3 version=$4
cpack=${CPACK:-cpack}
for tool in "$cpack" dpkg-shlibdeps dpkg-deb objdump; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool not found (Debian packages cmake, dpkg-dev, binutils)"; exit 1; }
done

rm -rf "$out"
mkdir -p "$out"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; echo "FAIL: cpack -G DEB failed" >&2; exit 1; }

arch=$(dpkg --print-architecture)
deb=$out/brasa_${version}_$arch.deb
[[ -f $deb ]] || { fail "cpack made $(cd "$out" && ls -- *.deb 2>/dev/null), expected ${deb##*/}"; finish; }

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == brasa ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == "$version" ]] || fail "Version is '$(field Version)', expected $version"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture is '$(field Architecture)', expected $arch"
[[ $(field Section) == games ]] || fail "Section is '$(field Section)', expected games"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^\>@]+@[^\>]+\>$ ]] || fail "Maintainer '$(field Maintainer)' is not 'Name <address>'"
# A one-line summary, then lines that fit an 80-column terminal, as apt shows them.
description=$(field Description)
[[ $description == *$'\n'* ]] || fail "Description has a summary but no long description"
long_lines=$(awk 'length > 80' <<<"$description")
[[ -z $long_lines ]] || fail "Description lines wider than 80 columns:"$'\n'"$long_lines"

depends=$(field Depends)
echo "Depends: $depends"
# Package names alone, without versions or alternatives' bars.
depends_names=" $(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/^ *//; s/ *$//' | tr '\n' ' ') "
# libgl1 and libegl1 are loaded at run time, not linked, so only the explicit list can name them.
for library in libsdl2 libepoxy libpng libcairo libgl1 libegl1; do
  [[ $depends_names == *" $library"* ]] || fail "Depends names no $library package"
done

# The screensaver display mode is only of use with its daemon, which the package suggests.
suggests=$(field Suggests)
if [[ -n $(dpkg-deb -c "$deb" | grep ' ./usr/libexec/xscreensaver/brasa-screensaver$') ]]; then
  [[ " $suggests," == *" xscreensaver,"* ]] || fail "Suggests '$suggests' does not name xscreensaver"
  [[ " $suggests," == *" mate-screensaver,"* ]] || fail "Suggests '$suggests' does not name mate-screensaver"
fi

root=$out/root
dpkg-deb -x "$deb" "$root"
# Installed under /usr, the screensaver's desktop entry runs the display mode from /usr.
entry=$root/usr/share/applications/screensavers/brasa-screensaver.desktop
if [[ -f $root/usr/libexec/xscreensaver/brasa-screensaver ]]; then
  [[ $(desktop_key "$entry" Exec) == "/usr/libexec/xscreensaver/brasa-screensaver --root" ]] ||
    fail "the package's screensaver entry runs '$(desktop_key "$entry" Exec)'"
fi

# Every shared library a packaged program loads must come from a package the .deb depends on, or the
# program fails to start on a machine that lacks it.
declare -A loaded_by
for program in "$root"/usr/bin/* "$root"/usr/libexec/xscreensaver/*; do
  [[ -f $program ]] || continue
  for needed in $(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }'); do
    loaded_by[$needed]+=" ${program##*/}"
  done
done
# One dpkg -S for all libraries: each call reads the whole package database.
declare -A owners_of
while IFS= read -r line; do
  path=${line##*: }
  owners=${line%: *}
  owners_of[${path##*/}]+=" $(sed 's/:[a-z0-9]*//g; s/,//g' <<<"$owners")"
done < <(patterns=("${!loaded_by[@]}"); dpkg -S "${patterns[@]/#/*/}" 2>/dev/null || true)
for needed in "${!loaded_by[@]}"; do
  covered=no
  for owner in ${owners_of[$needed]:-}; do [[ $depends_names == *" $owner "* ]] && covered=yes; done
  [[ $covered == yes ]] ||
    fail "${loaded_by[$needed]# } load(s) $needed, from${owners_of[$needed]:- no installed package}, which Depends does not name"
done

# The package is the install tree moved under /usr: same files, nothing missing, nothing extra.
diff <(cd "$root/usr" && find . -type f -o -type l | sort) <(cd "$installed" && find . -type f -o -type l | sort) ||
  fail "the package (<) and the install tree (>) hold different files"

finish
