# Sourced by the tests that start one of our programs (brasa, brasa-screensaver) and drive it. The program runs
# under a watcher: if it ends before the test has said it may (program_may_end), the test fails at once with the
# program's last output and, when it died of a signal, a backtrace of every thread from its core dump, instead of
# waiting for some later check to time out. Needs the caller's $work folder; gdb reads the cores.

app_pid=""            # the program's pid while it runs
program_watcher=""    # the watching subshell's pid
program_log=""
program_cores=""
program_runs=0

# Prints why the program ended, its output and, from its core if it left one, every thread's backtrace.
# Usage: report_program_end STATUS
report_program_end() {
    local status=$1 name core
    name=$(basename "$program_bin")
    if [ "$status" -gt 128 ]; then
        echo "FAIL: $name died of signal SIG$(kill -l $((status - 128)) 2>/dev/null || echo $((status - 128)))"
    else
        echo "FAIL: $name ended with status $status while the test still needed it"
    fi
    echo "--- its output ($program_log), last 60 lines:"
    tail -n 60 "$program_log" 2>/dev/null
    echo "---"
    # What the program ran against (the X server, say), for an end that was not the program's own doing.
    if declare -F report_session >/dev/null; then report_session; fi
    report_cores "$program_cores" "$program_bin"
}

# Prints every thread's backtrace from each core dump in DIR of BINARY; says so when a signal left none.
# Usage: report_cores DIR BINARY
report_cores() {
    local dir=$1 binary=$2 core found=""
    for core in "$dir"/core*; do
        [ -e "$core" ] || continue
        found=1
        echo "--- backtrace of every thread, from $core:"
        if command -v gdb >/dev/null; then
            timeout 120 gdb -batch -nx -q -ex 'set pagination off' -ex 'info threads' -ex 'thread apply all bt' \
                "$binary" "$core" 2>&1 | grep -v -E '^\[(New LWP|Thread debugging|Using host)|^warning: Section .\.reg-xstate|^$' || true
        else
            echo "(gdb is not installed: the Debian package gdb)"
        fi
    done
    [ -n "$found" ] || echo "(no core dump in $dir; the system writes cores as: $(cat /proc/sys/kernel/core_pattern 2>/dev/null))"
}

# Fails the test at once, with every thread's backtrace, if BINARY left a core in one of the folders DIR: for
# the modes a screensaver daemon starts, which the test does not start itself. Shows the daemon's LOG too.
# Usage: fail_if_cored BINARY LOG DIR...
fail_if_cored() {
    local binary=$1 log=$2 dir
    shift 2
    for dir in "$@"; do
        if compgen -G "$dir/core*" >/dev/null; then
            echo "FAIL: $(basename "$binary") died of a signal; the daemon's log:" >&2
            grep -v '^\s*$' "$log" | tail -n 20 >&2
            report_cores "$dir" "$binary" >&2
            exit 1
        fi
    done
}

# The pids of every process below ROOT but for SPARE and those below it, one a line, read from /proc without a
# process of its own (a process that has just ended is simply not there).
# Usage: pids=$(processes_below ROOT SPARE)
processes_below() {
    local root=$1 spare=$2 stat line pid rest grew=1
    local -A parent_of=() below=(["$root"]=1)
    for stat in /proc/[0-9]*/stat; do
        { read -r line <"$stat"; } 2>/dev/null || continue
        pid=${line%% *}
        rest=${line##*) }   # after the command name, which may hold spaces and parentheses
        rest=${rest#* }
        parent_of[$pid]=${rest%% *}
    done
    while [ -n "$grew" ]; do
        grew=""
        for pid in "${!parent_of[@]}"; do
            if [ -z "${below[$pid]:-}" ] && [ "$pid" != "$spare" ] && [ -n "${below[${parent_of[$pid]}]:-}" ]; then
                below[$pid]=1
                grew=1
            fi
        done
    done
    unset 'below[$root]'
    for pid in "${!below[@]}"; do echo "$pid"; done
}

# Ends whatever the test shell SHELL is waiting on, once the watcher WATCHER has reported the program's end and
# asked the shell to fail: a screenshot of the window that has gone, an `xdotool --sync` for an event that will
# never come. The shell runs its USR1 trap only once its foreground command returns, so the watcher ends every
# process below the shell (but itself) until the shell says it has taken the signal; TERM first, KILL for what
# is still there after that. The shell's own exit then ends the rest (the X server, say) as it always does.
# Usage: end_test_commands SHELL WATCHER
end_test_commands() {
    local shell=$1 watcher=$2 round=0 pids
    until [ -e "$work/program.failing" ] || ! kill -0 "$shell" 2>/dev/null; do
        round=$((round + 1))
        pids=$(processes_below "$shell" "$watcher")
        # shellcheck disable=SC2086
        [ -z "$pids" ] || kill -s "$([ "$round" -le 20 ] && echo TERM || echo KILL)" $pids 2>/dev/null || true
        [ "$round" -lt 600 ] || return 0
        sleep 0.05
    done
}

# Processor time (user and system, every thread) the program has used so far, in milliseconds.
program_cpu_now_ms() {
    awk -v hz="$(getconf CLK_TCK)" '{ printf "%d", ($14 + $15) * 1000 / hz }' "/proc/$app_pid/stat"
}

# Starts [VAR=VALUE ...] PROGRAM [ARGUMENTS ...] in the background, its output (stdout and stderr) into LOG,
# its working folder one where a core dump is kept; sets app_pid to the program's own pid. From then on an
# end the test did not announce fails the test at once.
# Usage: start_program LOG [VAR=VALUE ...] PROGRAM [ARGUMENTS ...]
start_program() {
    local log=$1 vars=() pid
    shift
    while [[ $1 == *=* ]]; do vars+=("$1"); shift; done
    program_bin=$(realpath "$(command -v "$1")")
    program_log=$log
    program_runs=$((program_runs + 1))
    program_cores="$work/cores.$program_runs"
    mkdir -p "$program_cores"
    rm -f "$work/program.pid" "$work/program.status" "$work/program.may_end" "$work/program.failing"
    trap ': >"$work/program.failing"; exit 1' USR1
    (
        # Cores land in the working folder where the system's core pattern is a plain name (Debian's default).
        ulimit -c unlimited 2>/dev/null || true
        cd "$program_cores"
        shift
        env ${vars[@]+"${vars[@]}"} "$program_bin" "$@" >"$log" 2>&1 &
        pid=$!
        echo "$pid" >"$work/program.pid.new" && mv "$work/program.pid.new" "$work/program.pid"
        status=0
        wait "$pid" || status=$?
        ended=${EPOCHREALTIME/./}
        # The processor time of the children this subshell has waited for, which is the program alone (its
        # threads included): `times` is a builtin, so no fork of its own resets the figure before it is read.
        times >"$work/program.times"
        cpu_ms=$(awk 'NR == 2 { n = 0; for (i = 1; i <= 2; i++) { split($i, t, "m"); n += t[1] * 60000 + t[2] * 1000 }
                                 printf "%d", n }' "$work/program.times")
        if [ ! -e "$work/program.may_end" ]; then
            report_program_end "$status" >&2
        fi
        echo "$status $ended $cpu_ms" >"$work/program.status.new" && mv "$work/program.status.new" "$work/program.status"
        if [ ! -e "$work/program.may_end" ]; then
            kill -USR1 $$ 2>/dev/null
            end_test_commands $$ "$BASHPID"
        fi
    ) &
    program_watcher=$!
    until [ -s "$work/program.pid" ]; do sleep 0.01; done
    app_pid=$(cat "$work/program.pid")
}

# Whether the program has ended (for wait loops that run in a subshell, where the failure cannot stop the test).
program_ended() {
    [ -n "$app_pid" ] && [ -e "$work/program.status" ]
}

# Says that what the test does next may end the program (closing its window, a signal), so its end is the
# test's to check with program_end_status.
program_may_end() {
    : >"$work/program.may_end"
}

# Waits up to SECONDS for the program to end. Leaves its exit status (128 + N for signal N) in program_status,
# the moment it ended, in microseconds of ${EPOCHREALTIME/./}, in program_ended_us, and the processor time it
# used in all (user and system, every thread), in milliseconds, in program_cpu_ms; returns 1 if it is still
# running then.
# Usage: program_end_status SECONDS || fail "still running"
program_status=""
program_ended_us=""
program_cpu_ms=""
program_end_status() {
    local deadline=$(( ${EPOCHREALTIME/./} + $1 * 1000000 ))
    until [ -e "$work/program.status" ]; do
        [ "${EPOCHREALTIME/./}" -lt "$deadline" ] || return 1
        sleep 0.005
    done
    wait "$program_watcher" 2>/dev/null || true
    program_watcher=""
    app_pid=""
    read -r program_status program_ended_us program_cpu_ms <"$work/program.status"
}

# Ends the program if it still runs, without a report: for the end of a test. Meant for an EXIT trap.
stop_program() {
    [ -n "$app_pid" ] || return 0
    program_may_end
    kill "$app_pid" 2>/dev/null || true
    [ -n "$program_watcher" ] && wait "$program_watcher" 2>/dev/null || true
    app_pid=""
}
