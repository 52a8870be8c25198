# Sourced by the tests that run the real program in a virtual X server. Each function leaves the pid of what it
# started in a variable (xvfb_pid, wm_pid) for end_virtual_session to kill, and calls the caller's fail(). The
# program itself is started with start_program (tests/support/program.sh).

source "$(dirname "${BASH_SOURCE[0]}")/program.sh"
xvfb_pid=""
wm_pid=""

# Kills what is still running of the program, the window manager and the X server, and removes the
# caller's working folder $work. Meant for `trap end_virtual_session EXIT`.
end_virtual_session() {
    local pid
    stop_program
    for pid in "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    [ -n "${work:-}" ] && rm -rf "$work"
}

# Whether the X server and window manager still run, and what the X server logged: called by
# report_program_end, since a program that cannot reach its display says only that.
report_session() {
    local pid name
    for pid in "$xvfb_pid" "$wm_pid"; do
        [ -n "$pid" ] || continue
        name=$([ "$pid" = "$xvfb_pid" ] && echo "the X server" || echo "the window manager")
        if kill -0 "$pid" 2>/dev/null; then echo "$name (pid $pid) still runs"; else echo "$name (pid $pid) has ended"; fi
    done
    if [ -n "$xvfb_pid" ] && [ -s "${work:-}/xvfb.log" ]; then
        echo "--- the X server's log ($DISPLAY), last 20 lines:"
        tail -n 20 "$work/xvfb.log"
        echo "---"
    fi
}

# A private Xvfb on the first free display number, screen SIZE (e.g. 1024x768), logging into WORK. Sets DISPLAY
# and a private XDG_RUNTIME_DIR, and leaves out what would send SDL elsewhere.
# Usage: start_virtual_display WORK SIZE
start_virtual_display() {
    local work=$1 size=$2
    exec 3<> "$work/displayfd"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$work/displayfd" ] && break; sleep 0.1; done
    [ -s "$work/displayfd" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(head -n1 "$work/displayfd")"
    mkdir -p -m 700 "$work/runtime"
    export XDG_RUNTIME_DIR="$work/runtime"
    unset SDL_VIDEODRIVER WAYLAND_DISPLAY
}

# openbox on that display, with WORK as its home. Returns once the window
# manager has announced itself on the root window (_NET_SUPPORTING_WM_CHECK), so that the first window mapped
# after it is managed; fails if that takes more than 20 s.
# Usage: start_window_manager WORK
start_window_manager() {
    local work=$1 deadline=$((SECONDS + 20))
    command -v openbox >/dev/null || fail "openbox is not installed (the Debian package openbox; make test installs it)"
    HOME="$work" openbox --sm-disable >"$work/wm.log" 2>&1 &
    wm_pid=$!
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        kill -0 "$wm_pid" 2>/dev/null || fail "the window manager ended at start: $(cat "$work/wm.log")"
        [ $SECONDS -lt $deadline ] || fail "the window manager did not start within 20 s: $(cat "$work/wm.log")"
        sleep 0.05
    done
}

# Prints the id of the first mapped window whose title matches NAME (a regular expression), once there is one;
# returns 1 if none shows within SECONDS. Polled, because `xdotool search --sync` gives up at once when a window
# it is looking at goes away meanwhile (BadWindow), as short-lived windows do while a program starts.
# Usage: win=$(wait_for_window NAME SECONDS) || fail "..."
wait_for_window() {
    local deadline=$((SECONDS + $2)) id
    while :; do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) || true
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        ! program_ended || return 1
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}

# Whether window WIN's picture changes within 30 s: screenshots (kept in WORK) are taken until one differs
# from the first.
# Only a square of 200 x 200 at the middle is kept (the turning scene fills it): encoding and comparing a whole
# window of 1900 x 1150 takes seconds on a loaded machine. (compare gives large counts as 2.185e+06, which awk
# reads and the shell's arithmetic does not.)
# Usage: window_drawing WIN WORK
window_drawing() {
    local win=$1 work=$2
    local deadline=$((SECONDS + 30)) changed w h crop
    read -r w h < <(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p' | tr x ' ')
    crop="$((w < 200 ? w : 200))x$((h < 200 ? h : 200))+$((w > 200 ? (w - 200) / 2 : 0))+$((h > 200 ? (h - 200) / 2 : 0))"
    rm -f "$work/a.png"
    while [ $SECONDS -lt $deadline ]; do
        if [ ! -s "$work/a.png" ]; then
            import -window "$win" -crop "$crop" +repage "$work/a.png" || rm -f "$work/a.png"
            continue
        fi
        import -window "$win" -crop "$crop" +repage "$work/b.png" || continue
        changed=$(compare -metric AE "$work/a.png" "$work/b.png" /dev/null 2>&1 || true)
        awk -v n="${changed%% *}" 'BEGIN { exit !(n + 0 > 0) }' && return 0
    done
    return 1
}

# Fire pixels on the whole screen (bright orange, as only the flames are drawn); the screenshot is left in FILE.
# Usage: n=$(root_fire_pixels FILE)
root_fire_pixels() {
    import -window root "$1"
    convert "$1" -depth 8 rgb:- | od -An -v -tu1 -w3 |
        awk '$1 > 200 && $2 > 75 && $2 < 230 && $3 < 100 && $1 - $3 > 115 { k++ } END { print k + 0 }'
}

# Centre x of the thumb on row Y of window $win's picture: the span of its near-black outline (xFF202020), which
# nothing else on the bar's rows is drawn with; -1 when it is not there. Keeps the screenshot in $work/shot.png.
# Usage: x=$(thumb_x Y)
thumb_x() {
    local width
    width=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
    import -window "$win" "$work/shot.png"
    convert "$work/shot.png" -crop "${width}x1+0+$1" +repage txt:- |
        awk -F'[,:() ]+' 'function d(a, b) { return a > b ? a - b : b - a }
                          NR > 1 && d($3, $4) <= 3 && d($4, $5) <= 3 && $3 >= 26 && $3 <= 40 { if (min == "") min = $1; max = $1 }
                          END { if (min == "") print -1; else print int((min + max) / 2) }'
}

# Runs a check until it passes, for up to 30 s: a loaded machine may take a while to draw what was asked.
# Usage: eventually COMMAND [ARGUMENTS ...] || fail "..."
eventually() {
    local deadline=$((SECONDS + 30))
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}
