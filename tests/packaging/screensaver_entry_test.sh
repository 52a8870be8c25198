#!/usr/bin/env bash
# The screensaver's installed desktop entry, as MATE's screensaver reads it: valid, in the screensaver category,
# shown in MATE, and running the installed display mode by its full path on the root window.
#   screensaver_entry_test.sh PREFIX
set -euo pipefail
source "$(dirname "$0")/checks.sh"
prefix=$1
require_tool desktop-file-validate desktop-file-utils

entry=$prefix/share/applications/screensavers/brasa-screensaver.desktop
program=$prefix/libexec/xscreensaver/brasa-screensaver
[[ -f $entry ]] || { fail "$entry is not installed"; finish; }
# Errors and warnings fail. A screensaver is in no main menu category, as Debian's own display modes are not,
# so the one hint that says so is expected; any other remark is not.
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate rejects $entry: $report"
remarks=$(grep -v 'hint: value "Screensaver;" for key "Categories" .* does not contain a registered main category' \
  <<<"$report" || true)
[[ -z $remarks ]] && echo "desktop-file-validate: no remarks but the screensaver category's hint" ||
  fail "desktop-file-validate: $remarks"

[[ $(desktop_key "$entry" Type) == Application ]] || fail "Type is '$(desktop_key "$entry" Type)', expected Application"
[[ $(desktop_key "$entry" Name) == Brasa ]] || fail "Name is '$(desktop_key "$entry" Name)', expected Brasa"
[[ ";$(desktop_key "$entry" Categories)" == *";Screensaver;"* ]] ||
  fail "Categories is '$(desktop_key "$entry" Categories)', without Screensaver"
[[ $(desktop_key "$entry" OnlyShowIn) == "MATE;" ]] || fail "OnlyShowIn is '$(desktop_key "$entry" OnlyShowIn)', expected MATE;"
# The daemon gives the mode its window on the root (XSCREENSAVER_WINDOW); the path is where this install put it.
[[ $(desktop_key "$entry" Exec) == "$program --root" ]] ||
  fail "Exec is '$(desktop_key "$entry" Exec)', expected '$program --root'"
[[ $(desktop_key "$entry" TryExec) == "$program" ]] || fail "TryExec is '$(desktop_key "$entry" TryExec)', expected '$program'"
[[ -x $program ]] || fail "$program, which the entry runs, is not installed"

finish
