# Sourced by the packaging tests. A test runs all its checks, prints every failure, and fails at the end
# if any check did, so one run shows everything that is wrong.

failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

finish() {
  if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}

# Tools that `make deps` installs: their absence is a broken set-up, not a reason to pass.
require_tool() {
  command -v "$1" >/dev/null || { echo "$1 not found: install the Debian package $2 (make deps does)" >&2; exit 1; }
}

# The value of KEY in the [Desktop Entry] group of a desktop file.
desktop_key() {
  awk -F= -v key="$2" '
    /^\[/ { group = $0; next }
    group == "[Desktop Entry]" && $1 == key { sub(/^[^=]*=/, ""); print; exit }' "$1"
}
