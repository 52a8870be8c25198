#!/usr/bin/env bash
# Prints the Debian archives this machine's apt uses, as one-line sources for another release: every `deb`
# source whose suite is this machine's release or one of its companions (updates, security, backports...) comes
# out once, with that release's name swapped for the one asked, e.g. bookworm-security -> trixie-security. The
# sources are read where apt itself reads them (Dir::Etc::sourcelist and sourceparts, so APT_CONFIG is honoured):
# the one-line format of sources.list and *.list, and the deb822 format of *.sources. Other archives (a vendor's
# suite named after something else, source packages, disabled entries) are left out, and so are the options in
# brackets and Signed-By: the new root trusts the keys its own apt is given, so a mirror is used as it is.
#
#   scripts/apt_sources.sh RELEASE [FROM]     FROM: the release the sources name (default: this machine's)
#
# Fails, saying where it looked, when no source of FROM is found.
set -euo pipefail

release=${1:?usage: apt_sources.sh RELEASE [FROM]}
from=${2:-}
if [ -z "$from" ]; then
    from=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$from" ] || { echo "apt_sources.sh: /etc/os-release names no release (VERSION_CODENAME)" >&2; exit 1; }
fi
for name in "$release" "$from"; do
    [[ $name =~ ^[a-z][a-z0-9]*$ ]] || { echo "apt_sources.sh: \"$name\" is not a release's name" >&2; exit 1; }
done

eval "$(apt-config shell list Dir::Etc::sourcelist/f parts Dir::Etc::sourceparts/d)"
parts=${parts%/}
files=()
[ -f "$list" ] && files+=("$list")
for f in "$parts"/*.list "$parts"/*.sources; do
    [ -f "$f" ] && files+=("$f")
done

# One awk over all files: FILENAME's ending says its format. Each source becomes "URI SUITE COMPONENTS...".
lines=$(awk -v from="$from" -v release="$release" '
    function swap(suite) {
        if (suite == from) return release
        if (index(suite, from "-") == 1) return release substr(suite, length(from) + 1)
        return ""
    }
    function emit(uri, suite, components,   s) {
        s = swap(suite)
        if (s == "" || uri == "") return
        sub(/\/+$/, "", uri)
        line = "deb " uri " " s (components == "" ? "" : " " components)
        if (!(line in seen)) { seen[line] = 1; print line }
    }
    # deb822: one stanza of fields, continued on lines that start with a space; "#" lines are comments.
    function flush(   n, u, s, uris, suites, i, j, comps) {
        if (stanza && enabled != "no" && (" " types " ") ~ / deb /) {
            n = split(field["uris"], uris, /[ \t]+/)
            m = split(field["suites"], suites, /[ \t]+/)
            comps = field["components"]
            gsub(/^[ \t]+|[ \t]+$/, "", comps); gsub(/[ \t]+/, " ", comps)
            for (i = 1; i <= n; i++) for (j = 1; j <= m; j++)
                if (uris[i] != "" && suites[j] != "") emit(uris[i], suites[j], comps)
        }
        delete field; types = ""; enabled = ""; stanza = 0; key = ""
    }
    FNR == 1 { if (deb822) flush(); deb822 = FILENAME ~ /\.sources$/ }
    deb822 {
        if ($0 ~ /^#/) next
        if ($0 ~ /^[ \t]*$/) { flush(); next }
        if ($0 ~ /^[ \t]/) { if (key != "") field[key] = field[key] " " $0; next }
        colon = index($0, ":")
        if (colon == 0) next
        key = tolower(substr($0, 1, colon - 1))
        field[key] = substr($0, colon + 1)
        stanza = 1
        if (key == "types") types = field[key]
        if (key == "enabled") { enabled = tolower(field[key]); gsub(/[ \t]/, "", enabled) }
        next
    }
    {
        sub(/#.*/, "")
        if ($1 != "deb") next
        rest = $0
        sub(/^[ \t]*deb[ \t]+/, "", rest)
        if (rest ~ /^\[/) { if (!sub(/^\[[^]]*\][ \t]*/, "", rest)) next }
        n = split(rest, w, /[ \t]+/)
        comps = ""
        for (i = 3; i <= n; i++) if (w[i] != "") comps = comps (comps == "" ? "" : " ") w[i]
        emit(w[1], w[2], comps)
    }
    END { if (deb822) flush() }
' ${files[@]+"${files[@]}"} /dev/null)

if [ -z "$lines" ]; then
    echo "apt_sources.sh: no apt source of $from (or $from-*) in $list or $parts/*.list, *.sources" >&2
    exit 1
fi
echo "$lines"
