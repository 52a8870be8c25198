#!/usr/bin/env bash
# The installed AppStream metadata passes appstreamcli's checks, on its own and together with the desktop
# entry and icons it refers to, and announces this version as its latest release.
#   metainfo_test.sh PREFIX APP_ID VERSION RELEASE_DATE
set -euo pipefail
source "$(dirname "$0")/checks.sh"
prefix=$1 app_id=$2 version=$3 date=$4
require_tool appstreamcli appstream

metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
# --no-net: the screenshot and links are not fetched, so the result does not depend on the network.
appstreamcli validate --no-net --pedantic --no-color "$metainfo" || fail "appstreamcli validate rejects $metainfo"
# The tree check also finds the desktop entry named by <launchable> and the icons, as a software centre would.
appstreamcli validate-tree --no-net --pedantic --no-color "$prefix" || fail "appstreamcli validate-tree rejects $prefix"

grep -qF "<id>$app_id</id>" "$metainfo" || fail "<id> is not $app_id"
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
[[ -f $prefix/share/applications/$launchable ]] || fail "<launchable> names '$launchable', which is not installed"

# Releases are listed newest first; the first is this one.
release=$(grep -o '<release [^>]*>' "$metainfo" | head -n 1)
[[ $release == *"version=\"$version\""* ]] || fail "latest release is $release, expected version $version"
[[ $release == *"date=\"$date\""* ]] || fail "latest release is $release, expected date $date"

finish
