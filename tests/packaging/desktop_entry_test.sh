#!/usr/bin/env bash
# The installed desktop entry passes desktop-file-validate and launches what the install put in bin/, with
# the icon the install put under hicolor.
#   desktop_entry_test.sh PREFIX APP_ID
set -euo pipefail
source "$(dirname "$0")/checks.sh"
prefix=$1 app_id=$2
require_tool desktop-file-validate desktop-file-utils

entry=$prefix/share/applications/$app_id.desktop
# Warnings and hints count as failures too: menus differ in what they forgive.
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate rejects $entry"
[[ -z $report ]] && echo "desktop-file-validate: no remarks" || fail "desktop-file-validate: $report"

[[ $(desktop_key "$entry" Name) == Brasa ]] || fail "Name is '$(desktop_key "$entry" Name)', expected Brasa"
[[ $(desktop_key "$entry" Type) == Application ]] || fail "Type is not Application"
[[ ";$(desktop_key "$entry" Categories)" == *";Game;"* ]] || fail "Categories lacks Game"

# A bare program name, found on PATH, so the entry works wherever the prefix is.
exec_line=$(desktop_key "$entry" Exec)
[[ $exec_line == brasa ]] || fail "Exec is '$exec_line', expected the bare program name brasa"

icon=$(desktop_key "$entry" Icon)
[[ $icon == "$app_id" ]] || fail "Icon is '$icon', expected the application id $app_id"
for size in 48x48 scalable; do
  compgen -G "$prefix/share/icons/hicolor/$size/apps/$icon.*" >/dev/null ||
    fail "no $size icon named $icon is installed"
done

finish
