#!/usr/bin/env bash
# Each installed manual page formats without a warning, can be indexed for whatis/apropos, and shows this
# version; the renderer's and the screensaver's pages document exactly the options their --help lists.
#   manual_pages_test.sh PREFIX VERSION
set -euo pipefail
source "$(dirname "$0")/checks.sh"
prefix=$1 version=$2
require_tool man man-db
require_tool lexgrog man-db

pages=("$prefix"/share/man/man*/*)
[[ -e ${pages[0]} ]] || { fail "no manual page is installed under $prefix/share/man"; finish; }

for page in "${pages[@]}"; do
  name=${page#"$prefix"/}
  # How Debian's package checker formats pages: any message on stderr is a mistake in the page.
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "$name formats with warnings: $warnings"
  lexgrog "$page" >/dev/null 2>&1 || fail "$name has no NAME line that whatis can index: $(lexgrog "$page" 2>&1)"
  footer=$(MANWIDTH=80 man -l "$page" 2>/dev/null | tail -n 1)
  [[ $footer == *"brasa $version"* ]] || fail "$name footer '$footer' does not show brasa $version"
done

options_of() { grep -oE -- '--[a-z][a-z-]*' | sort -u; }
if [[ -x $prefix/bin/brasa-render ]]; then
  page=$prefix/share/man/man1/brasa-render.1.gz
  help=$("$prefix/bin/brasa-render" --help 2>&1) || fail "brasa-render --help fails: $help"
  drift=$(diff <(options_of <<<"$help") <(MANWIDTH=200 man -l "$page" 2>/dev/null | options_of)) ||
    fail "brasa-render --help (<) and its manual page (>) list different options:"$'\n'"$drift"
fi
if [[ -x $prefix/libexec/xscreensaver/brasa-screensaver ]]; then
  page=$prefix/share/man/man6/brasa-screensaver.6.gz
  help=$("$prefix/libexec/xscreensaver/brasa-screensaver" --help 2>&1) || fail "brasa-screensaver --help fails: $help"
  drift=$(diff <(options_of <<<"$help") <(MANWIDTH=200 man -l "$page" 2>/dev/null | options_of)) ||
    fail "brasa-screensaver --help (<) and its manual page (>) list different options:"$'\n'"$drift"
fi

finish
