#!/usr/bin/env bash
# scripts/apt_sources.sh against apt configurations of both formats, pointed at by APT_CONFIG as apt itself
# would be: the Debian suites of the machine's release come out once each with the release swapped, and nothing
# else does (other vendors' archives, source packages, disabled stanzas, files apt does not read, options).
#   apt_sources_test.sh SOURCE_DIR
set -u
script="$(realpath "$1")/scripts/apt_sources.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# A configuration in $work/$1: sources.list from $2, and each further pair NAME CONTENT into sources.list.d/.
configure() {
    local dir="$work/$1"
    mkdir -p "$dir/sources.list.d"
    printf 'Dir::Etc::sourcelist "%s/sources.list";\nDir::Etc::sourceparts "%s/sources.list.d";\n' \
        "$dir" "$dir" >"$dir/apt.conf"
    [ -z "$2" ] || printf '%s\n' "$2" >"$dir/sources.list"
    shift 2
    while [ $# -gt 0 ]; do
        printf '%s\n' "$2" >"$dir/sources.list.d/$1"
        shift 2
    done
}

# expect NAME CONFIG "ARGS" EXPECTED_STATUS EXPECTED_OUTPUT (stdout on success, a part of stderr on failure)
expect() {
    local name=$1 config=$2 args=$3 status=$4 expected=$5 out err rc
    out=$(APT_CONFIG="$work/$config/apt.conf" "$script" $args 2>"$work/stderr")
    rc=$?
    err=$(cat "$work/stderr")
    if [ "$rc" -ne "$status" ]; then
        echo "FAIL $name: exit status $rc, expected $status; stdout:"; echo "$out"; echo "stderr: $err"
        failures=$((failures + 1))
    elif [ "$status" -eq 0 ] && [ "$out" != "$expected" ]; then
        echo "FAIL $name: got"; echo "$out"; echo "expected"; echo "$expected"
        failures=$((failures + 1))
    elif [ "$status" -ne 0 ] && [[ $err != *"$expected"* ]]; then
        echo "FAIL $name: stderr \"$err\" does not say \"$expected\""
        failures=$((failures + 1))
    fi
}

# The machine this was written for: deb822, two suites in one stanza, a vendor's archive beside it, and files
# apt does not read.
configure deb822 "" \
    debian.sources "Types: deb
# a mirror's snapshot, in a comment
URIs: http://mirror.example/debian/
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://mirror.example/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" \
    vendor.sources "Types: deb
URIs: https://vendor.example/node
Suites: nodistro
Components: main" \
    cloud.list.disabled "deb http://mirror.example/debian bookworm contrib" \
    cloud.list "deb https://vendor.example/apt cloud-sdk-bookworm main"
expect "deb822 to trixie" deb822 "trixie bookworm" 0 "deb http://mirror.example/debian trixie main
deb http://mirror.example/debian trixie-updates main
deb http://mirror.example/debian-security trixie-security main"
expect "deb822 to its own release" deb822 "bookworm bookworm" 0 "deb http://mirror.example/debian bookworm main
deb http://mirror.example/debian bookworm-updates main
deb http://mirror.example/debian-security bookworm-security main"

# deb822's corners: several URIs and suites (every pair), a field continued on the next line, field names in
# any case, a key inline in Signed-By
# (its continuation lines hold colons and must not read as fields), a disabled stanza, a source-only one, and a
# suite that merely starts with the release's name.
configure corners "" \
    a.sources "types: deb deb-src
uris: http://one.example/debian http://two.example/debian
suites: bookworm
 bookworm-backports bookwormish
components: main  contrib
signed-by:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 Suites: sid
 .
 mQINBGPL0BUBEADmW5NdOOHwPIJlgPu6JDcKw/NZJPmyt
 -----END PGP PUBLIC KEY BLOCK-----

Types: deb
Enabled: no
URIs: http://three.example/debian
Suites: bookworm

Types: deb-src
URIs: http://four.example/debian
Suites: bookworm"
expect "deb822 corners" corners "trixie bookworm" 0 "deb http://one.example/debian trixie main contrib
deb http://one.example/debian trixie-backports main contrib
deb http://two.example/debian trixie main contrib
deb http://two.example/debian trixie-backports main contrib"

# The one-line format: options in brackets dropped, comments (whole and trailing), source lines, another
# release's line, and a line that a .list file repeats, which comes out once.
configure oneline "# deb http://old.example/debian bookworm main
deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://mirror.example/debian bookworm main non-free-firmware   # the archive
deb-src http://src.example/debian bookworm main
deb http://mirror.example/debian-security/ bookworm-security main
deb http://mirror.example/debian bullseye main" \
    extra.list "deb http://mirror.example/debian bookworm main non-free-firmware"
expect "one-line" oneline "trixie bookworm" 0 "deb http://mirror.example/debian trixie main non-free-firmware
deb http://mirror.example/debian-security trixie-security main"
expect "one-line, from another release" oneline "bookworm bullseye" 0 "deb http://mirror.example/debian bookworm main"

# Nothing to go on, or a name that is not a release's: a clear error, nothing printed. The release the sources
# name is given throughout, so that the cases hold on a machine of any release.
configure none "" vendor.sources "Types: deb
URIs: https://vendor.example/node
Suites: nodistro
Components: main"
expect "no source of the release" none "trixie bookworm" 1 "no apt source of bookworm"
expect "a release named from another" oneline "trixie sid" 1 "no apt source of sid"
expect "a bad release name" deb822 "trixie/../x" 1 "\"trixie/../x\" is not a release's name"
expect "no release" deb822 "" 1 "usage: apt_sources.sh RELEASE"

[ "$failures" -eq 0 ] || exit 1
echo "all cases pass"
