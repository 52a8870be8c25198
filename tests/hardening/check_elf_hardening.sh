#!/usr/bin/env bash
# Reads an executable's ELF headers and reports which exploit mitigations it carries:
#   pie      position independent (ELF type DYN with an interpreter)
#   relro    a GNU_RELRO segment (tables made read-only after relocation)
#   now      immediate binding (BIND_NOW or the NOW flag), which makes that RELRO full
#   canary   __stack_chk_fail imported: functions are compiled with stack canaries
#   fortify  some __*_chk call imported: glibc's checked string and memory calls are compiled in
#   nx       the stack is not executable
#
# usage: check_elf_hardening.sh [--readelf PATH] [--expect-missing LIST] EXECUTABLE
# Exits 0 when exactly the comma-separated LIST (default: none) is missing, 1 otherwise, 2 on bad use.
set -euo pipefail

readelf=readelf
expected=""
while [[ $# -gt 1 ]]; do
    case "$1" in
        --readelf) readelf="$2"; shift 2 ;;
        --expect-missing) expected="$2"; shift 2 ;;
        *) break ;;
    esac
done
if [[ $# -ne 1 || ! -f "$1" ]]; then
    echo "usage: $0 [--readelf PATH] [--expect-missing pie,relro,now,canary,fortify,nx] EXECUTABLE" >&2
    exit 2
fi
binary="$1"

header=$("$readelf" -hW "$binary")
segments=$("$readelf" -lW "$binary")
dynamic=$("$readelf" -dW "$binary")
symbols=$("$readelf" --dyn-syms -W "$binary")

# Undefined dynamic symbols, without their version suffix.
imports=$(awk '$7 == "UND" && $8 != "" { sub(/@.*/, "", $8); print $8 }' <<<"$symbols" | sort -u)

missing=()
check() {
    local name="$1" detail="$2"
    shift 2
    if "$@"; then
        echo "ok      $name: $detail"
    else
        echo "MISSING $name: $detail"
        missing+=("$name")
    fi
}
has_pie() { grep -Eq '^ *Type: +DYN' <<<"$header" && grep -q 'INTERP' <<<"$segments"; }
has_relro() { grep -q 'GNU_RELRO' <<<"$segments"; }
has_now() { grep -Eq '\(BIND_NOW\)|\(FLAGS\) .*\bBIND_NOW\b|\(FLAGS_1\) .*\bNOW\b' <<<"$dynamic"; }
has_canary() { grep -qx '__stack_chk_fail' <<<"$imports"; }
has_fortify() { grep -Eq '^__[A-Za-z0-9_]+_chk$' <<<"$imports"; }
has_nx() { grep -E '^ *GNU_STACK ' <<<"$segments" | grep -qv 'RWE'; }

check pie "ELF type DYN with a program interpreter" has_pie
check relro "GNU_RELRO segment" has_relro
check now "BIND_NOW / NOW flag in the dynamic section" has_now
check canary "imports __stack_chk_fail" has_canary
check fortify "imports a fortified __*_chk call ($(grep -E '^__[A-Za-z0-9_]+_chk$' <<<"$imports" | tr '\n' ' '))" has_fortify
check nx "GNU_STACK without execute permission" has_nx

actual=$(IFS=,; echo "${missing[*]:-}")
want=$(tr ',' '\n' <<<"$expected" | sed '/^$/d' | sort | paste -sd, -)
got=$(tr ',' '\n' <<<"$actual" | sed '/^$/d' | sort | paste -sd, -)
if [[ "$got" != "$want" ]]; then
    echo "FAIL $binary: missing [${got}], expected missing [${want}]"
    exit 1
fi
echo "PASS $binary: missing [${got}] as expected"
