#!/usr/bin/env python3
"""The parts of scripts/mutants.sh that read code, diffs and the build's own description.

    mutants_helper.py plan REPO BASE MAX OUT [PATH...]   the faults to plant on the lines changed since BASE
    mutants_helper.py sync REPO COPY                      make COPY hold the tree's files, byte for byte
    mutants_helper.py targets BUILD PLAN                  the executables the planned files reach
    mutants_helper.py stages BUILD PLAN TESTS_JSON OUT    for each file: the tests to run, in stages
    mutants_helper.py apply PLAN INDEX REPO COPY          write fault INDEX into the copy of its file
    mutants_helper.py run TESTS_JSON STATE MODE NUMBER... run fast tests, one process an executable

Faults are planted in a copy of the tree (see sync), never in the tree itself.
"""

import json
import os
import re
import subprocess
import sys
from decimal import Decimal, InvalidOperation
from pathlib import Path

# The program's code: what ships or builds the shipped programs. tests/ and fuzz/ are the checks themselves.
PROGRAM_DIRS = ("app", "assets", "bench", "controls", "core", "platform", "scene", "tools")
CODE_SUFFIXES = (".cpp", ".cc", ".c", ".h", ".hpp")
# Where a fault is also run through the end-to-end tests of the programs that contain it.
E2E_DIRS = ("app", "platform")
EMPTY_TREE = "4b825dc642cb6eb9a060e54bf8d69288fbee4904"


def git(repo, *args):
    return subprocess.run(["git", "-C", repo, *args], check=True, capture_output=True, text=True).stdout


# ---------------------------------------------------------------------------------------------------------
# Reading code: string and character literals and comments are masked, so no fault lands inside a message,
# a help text or a comment.

def mask_code(text):
    """Returns text with the insides of literals replaced by '_' and comments by spaces, same length and
    newlines kept, so a position in the mask is the same position in the text."""
    out = list(text)
    i, n = 0, len(text)

    def blank(a, b, ch):
        for k in range(a, b):
            if out[k] != "\n":
                out[k] = ch

    while i < n:
        c = text[i]
        if c == "/" and text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            blank(i, j, " ")
            i = j
        elif c == "/" and text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            blank(i, j, " ")
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i + 2)
            delim = text[i + 2:open_paren]
            close = text.find(")" + delim + '"', open_paren)
            close = n if close < 0 else close
            blank(i + 2, close + len(delim) + 1, "_")
            i = close + len(delim) + 2
        elif c in "\"'":
            # A digit separator (1'000) is not a character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            blank(i + 1, min(j, n), "_")
            i = j + 1
        else:
            i += 1
    return "".join(out)


def balanced_close(s, open_at):
    depth = 0
    for k in range(open_at, len(s)):
        if s[k] == "(":
            depth += 1
        elif s[k] == ")":
            depth -= 1
            if depth == 0:
                return k
    return -1


COMPARISONS = {"<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "=="}
ARITHMETIC = {"+": "-", "-": "+", "*": "/", "/": "*", "+=": "-=", "-=": "+=", "*=": "/=", "/=": "*="}
NOT_A_CALL = {"return", "delete", "throw", "case", "else", "if", "while", "for", "do", "new", "using", "typedef",
              "static_assert", "assert", "goto", "switch", "sizeof", "decltype", "co_return", "co_await"}
NUMBER = re.compile(r"(?<![\w.])(0[xX][0-9a-fA-F]+|\d+\.\d*(?:[eE][+-]?\d+)?|\.\d+(?:[eE][+-]?\d+)?|"
                    r"\d+(?:[eE][+-]?\d+)?)([uUlLfF]*)(?![\w.'])")


def moved_by_one(literal):
    if literal.lower().startswith("0x"):
        return "0x%X" % (int(literal, 16) + 1)
    if re.fullmatch(r"\d+", literal):
        return str(int(literal) + 1)
    try:
        moved = format(Decimal(literal) + 1, "f")
    except InvalidOperation:
        return None
    return moved if "." in moved else moved + ".0"


def plant(line, masked):
    """The one fault planted on a line, as (kind, new line), or None. The kinds are tried in this order, and the
    first that fits is the line's fault: a turned comparison, a swapped && or ||, a condition forced false, a
    flipped arithmetic operator or sign, a constant moved by one, a dropped return, a dropped call."""
    code = masked.strip()
    if not code or code.startswith("#") or re.match(r"(static_assert|assert)\s*\(", code):
        return None

    def swap(a, b, new):
        return line[:a] + new + line[b:]

    m = re.search(r"(?<= )(<=|>=|==|!=|<|>)(?= )", masked)
    if m:
        return "comparison", swap(m.start(), m.end(), COMPARISONS[m.group(1)])
    m = re.search(r"(?<= )(&&|\|\|)(?= )", masked)
    if m:
        return "logic", swap(m.start(), m.end(), "||" if m.group(1) == "&&" else "&&")
    m = re.search(r"\b(if|while)\s*\(", masked)
    if m and not re.match(r"\bif\s+constexpr", masked[m.start():]):
        close = balanced_close(masked, m.end() - 1)
        inner = masked[m.end():close].strip() if close > 0 else ""
        # A condition that declares what its branch uses cannot be forced.
        declares = re.search(r"(?<![=!<>])=(?!=)", inner)
        if inner and inner not in ("true", "false") and ";" not in inner and not declares:
            return "condition", swap(m.end(), close, "false")
    for m in re.finditer(r"(?<= )(\+=|-=|\*=|/=|\+|-|\*|/)(?= )", masked):
        # A + between strings joins them: flipping it does not build, so it is not worth a build.
        if m.group(1) == "+" and (masked[:m.start()].rstrip().endswith('"') or masked[m.end():].lstrip().startswith('"')):
            continue
        return "arithmetic", swap(m.start(), m.end(), ARITHMETIC[m.group(1)])
    for k, ch in enumerate(masked):
        if ch != "-" or k + 1 >= len(masked) or masked[k + 1] in "-=>" or (k and masked[k - 1] == "-"):
            continue
        if not (masked[k + 1].isalnum() or masked[k + 1] in "_(."):
            continue
        before = masked[:k].rstrip()
        if (before and before[-1] in "([,=?:{") or re.search(r"\breturn$", before):
            return "sign", swap(k, k + 1, "")
    # "= 0" makes a function pure virtual: moving it does not build.
    pure = re.search(r"\)\s*(const\s*)?(override\s*)?=\s*0\s*;", masked)
    for m in NUMBER.finditer(masked):
        if pure and m.start() > pure.start():
            continue
        moved = moved_by_one(m.group(1))
        if moved is not None:
            return "constant", swap(m.start(1), m.end(1), moved)
    indent = line[:len(line) - len(line.lstrip())]
    if code == "return;":
        return "return", indent + ";"
    m = re.match(r"((?:[A-Za-z_]\w*(?:::|\.|->))*([A-Za-z_]\w*))\s*\(", code)
    if m and code.endswith(");") and not code.startswith(tuple(w + " " for w in NOT_A_CALL)):
        first = re.match(r"[A-Za-z_]\w*", code).group(0)
        depth, top_level_assign = 0, False
        for k, ch in enumerate(code):
            depth += ch == "("
            depth -= ch == ")"
            if depth == 0 and ch == "=" and code[k - 1] not in "=!<>" and code[k + 1:k + 2] != "=":
                top_level_assign = True
        # A declaration (a constructor's: "Name(Type name);") looks like a call but dropping it does not build.
        inner = code[code.index("(") + 1:code.rindex(")")]
        declares = any(re.fullmatch(r"(const\s+)?[\w:<>,]+[\s*&]+\w+", a.strip()) for a in inner.split(","))
        if first not in NOT_A_CALL and depth == 0 and not top_level_assign and not declares:
            return "call", indent + ";"
    return None


# ---------------------------------------------------------------------------------------------------------
# plan

def changed_lines(repo, base, paths):
    """{file: set of line numbers in the working tree} of the program's code changed since base."""
    wanted = list(paths) if paths else list(PROGRAM_DIRS)
    diff = git(repo, "diff", "-U0", "--no-color", "--no-ext-diff", "--no-renames", base, "--", *wanted)
    lines, current = {}, None
    for row in diff.splitlines():
        if row.startswith("+++ "):
            current = row[6:] if row.startswith("+++ b/") else None
        elif row.startswith("@@") and current:
            m = re.match(r"@@ -\S+ \+(\d+)(?:,(\d+))? @@", row)
            start, count = int(m.group(1)), int(m.group(2) or "1")
            lines.setdefault(current, set()).update(range(start, start + count))
    # Files the tree has but git does not know yet are changed from their first line to their last.
    for f in git(repo, "ls-files", "--others", "--exclude-standard", "--", *wanted).splitlines():
        with open(os.path.join(repo, f), encoding="utf-8", errors="replace") as fh:
            lines[f] = set(range(1, fh.read().count("\n") + 2))
    return {f: ls for f, ls in lines.items()
            if f.split("/")[0] in PROGRAM_DIRS and f.endswith(CODE_SUFFIXES) and os.path.isfile(os.path.join(repo, f))}


def spread_order(n):
    """0 .. n-1 in an order whose every prefix is spread evenly over the range (0, n/2, n/4, 3n/4, ...)."""
    order, seen, k = [], set(), 0
    while len(order) < n:
        f, denom, j = 0.0, 1.0, k
        while j:
            denom *= 2
            f += (j & 1) / denom
            j >>= 1
        i = int(f * n)
        if i not in seen:
            seen.add(i)
            order.append(i)
        k += 1
    return order


def sample(candidates, most):
    """The order to try the faults in, cut to the first `most`: each file's first, then the rest so that any
    prefix holds about the same share of every file's faults, spread evenly within each file. A run cut short,
    by --max or by --minutes, still sees every part of the change."""
    by_file = {}
    for c in candidates:
        by_file.setdefault(c["file"], []).append(c)
    keyed = []
    for f, cs in by_file.items():
        for rank, i in enumerate(spread_order(len(cs))):
            keyed.append((rank / len(cs), f, cs[i]["line"], cs[i]))
    return [c for *_, c in sorted(keyed, key=lambda k: k[:3])][:most]


def cmd_plan(repo, base, most, out, *paths):
    candidates = []
    for f, numbers in sorted(changed_lines(repo, base, paths).items()):
        text = Path(repo, f).read_text(encoding="utf-8", errors="replace")
        rows, masked_rows = text.split("\n"), mask_code(text).split("\n")
        for n in sorted(numbers):
            if n > len(rows):
                continue
            fault = plant(rows[n - 1], masked_rows[n - 1])
            if fault:
                candidates.append({"file": f, "line": n, "kind": fault[0], "original": rows[n - 1],
                                   "planted": fault[1]})
    chosen = sample(candidates, int(most))
    with open(out, "w") as fh:
        for c in chosen:
            fh.write(json.dumps(c) + "\n")
    files = len({c["file"] for c in candidates})
    print(f"{len(candidates)}\t{files}\t{len(chosen)}")


# ---------------------------------------------------------------------------------------------------------
# sync and apply

def tree_files(repo):
    out = git(repo, "ls-files", "-z", "--cached", "--others", "--exclude-standard")
    return sorted({f for f in out.split("\0") if f and os.path.isfile(os.path.join(repo, f))})


def cmd_sync(repo, copy):
    """Copies what differs, so unchanged files keep their times and the copy's build stays incremental; a
    copied file gets the time of the copy, later than anything built from what it replaces."""
    files = set(tree_files(repo))
    for f in files:
        src, dst = os.path.join(repo, f), os.path.join(copy, f)
        data = Path(src).read_bytes()
        if os.path.isfile(dst) and Path(dst).read_bytes() == data:
            continue
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        Path(dst).write_bytes(data)
        os.chmod(dst, os.stat(src).st_mode & 0o777)
    for root, dirs, names in os.walk(copy):
        rel = os.path.relpath(root, copy)
        if rel == ".":
            dirs[:] = [d for d in dirs if d != "build"]
        for name in names:
            f = os.path.normpath(os.path.join(rel, name))
            if f not in files:
                os.remove(os.path.join(root, name))


def read_plan(plan):
    with open(plan) as fh:
        return [json.loads(row) for row in fh if row.strip()]


def cmd_apply(plan, index, repo, copy):
    c = read_plan(plan)[int(index)]
    text = Path(repo, c["file"]).read_text(encoding="utf-8", errors="surrogateescape")
    rows = text.split("\n")
    assert rows[c["line"] - 1] == c["original"], "the tree changed since the faults were planned"
    rows[c["line"] - 1] = c["planted"]
    Path(copy, c["file"]).write_text("\n".join(rows), encoding="utf-8", errors="surrogateescape")


def cmd_show(plan):
    """One row a fault, for the shell: index, file, line, kind, original → planted (trimmed)."""
    for k, c in enumerate(read_plan(plan)):
        shown = f'{c["original"].strip()} → {c["planted"].strip() or "(dropped)"}'.replace("\t", " ")
        print(f'{k}\t{c["file"]}\t{c["line"]}\t{c["kind"]}\t{shown}')


# ---------------------------------------------------------------------------------------------------------
# Reach: from CMake's file API, which targets hold a file and which executables link them.

def codemodel(build):
    reply = Path(build, ".cmake/api/v1/reply")
    index = json.loads(max(reply.glob("index-*.json")).read_text())
    model_file = next(o["jsonFile"] for o in index["objects"] if o["kind"] == "codemodel")
    model = json.loads((reply / model_file).read_text())
    targets = {}
    for t in model["configurations"][0]["targets"]:
        data = json.loads((reply / t["jsonFile"]).read_text())
        targets[t["id"]] = {
            "name": data["name"], "type": data["type"],
            "sources": {s["path"] for s in data.get("sources", [])},
            "deps": {d["id"] for d in data.get("dependencies", [])},
            "artifacts": {os.path.normpath(os.path.join(build, a["path"])) for a in data.get("artifacts", [])},
        }
    source_dir = model["paths"]["source"]
    return targets, source_dir


def owners(targets, source_dir, f):
    """The targets a file is part of. A header nobody lists belongs to the targets of its folder's sources."""
    def rel(p):
        return os.path.relpath(os.path.join(source_dir, p), source_dir) if os.path.isabs(p) else p
    found = {i for i, t in targets.items() if f in {rel(s) for s in t["sources"]}}
    if not found and f.endswith((".h", ".hpp")):
        folder = os.path.dirname(f)
        found = {i for i, t in targets.items() if any(os.path.dirname(rel(s)) == folder for s in t["sources"])}
    return found


def reached_executables(targets, ids):
    reached, changed = set(ids), True
    while changed:
        changed = False
        for i, t in targets.items():
            if i not in reached and t["deps"] & reached:
                reached.add(i)
                changed = True
    return {i for i in reached if targets[i]["type"] == "EXECUTABLE"}


def cmd_targets(build, plan):
    targets, source_dir = codemodel(build)
    names = set()
    for f in {c["file"] for c in read_plan(plan)}:
        names |= {targets[i]["name"] for i in reached_executables(targets, owners(targets, source_dir, f))}
    print(" ".join(sorted(names)))


def labels(test):
    for p in test.get("properties", []):
        if p["name"] == "LABELS":
            return set(p["value"])
    return set()


def cmd_stages(build, plan, tests_json, out):
    """For each planned file, stages, each run only if the fault survived the one before: the fast tests of the
    suite that mirrors the file's folder, the other fast tests that reach it (a stage for each executable), and
    for platform and app code the end-to-end tests of the programs that contain it. A row: file, stage, targets,
    tests, their numbers in ctest."""
    targets, source_dir = codemodel(build)
    by_artifact = {a: t["name"] for t in targets.values() for a in t["artifacts"]}
    tests = json.loads(Path(tests_json).read_text())["tests"]
    with open(out, "w") as fh:
        for f in sorted({c["file"] for c in read_plan(plan)}):
            reach = {a for i in reached_executables(targets, owners(targets, source_dir, f))
                     for a in targets[i]["artifacts"]}
            fast, e2e = [], []
            for number, t in enumerate(tests, start=1):
                words = [os.path.normpath(w) for w in t.get("command", [])]
                if "fast" in labels(t) and words and words[0] in reach:
                    fast.append((t["name"], words, number))
                elif "e2e" in labels(t) and f.split("/")[0] in E2E_DIRS and reach & set(words):
                    e2e.append((t["name"], words, number))
            # The mirror suite is brasa_<folder>_tests for the file's deepest folder that has one.
            mirror = []
            for folder in reversed(os.path.dirname(f).split("/")):
                mirror = [t for t in fast if os.path.basename(t[1][0]) == f"brasa_{folder}_tests"]
                if mirror:
                    break
            rest = [t for t in fast if t not in mirror]
            # The other fast tests one executable at a time, the suites with most tests first: most faults are
            # killed by the first, and each later one is linked only for a fault that is still alive.
            by_executable = {}
            for t in rest:
                by_executable.setdefault(t[1][0], []).append(t)
            rests = sorted(by_executable.values(), key=lambda ts: (-len(ts), ts[0][1][0]))
            for stage, chosen in (("mirror", mirror), *(("rest", r) for r in rests), ("e2e", e2e)):
                if not chosen:
                    continue
                names = sorted({by_artifact[w] for _, words, _ in chosen for w in words if w in by_artifact})
                fh.write(f"{f}\t{stage}\t{' '.join(names)}\t{' '.join(n for n, _, _ in chosen)}\t"
                         f"{' '.join(str(k) for _, _, k in chosen)}\n")


# ---------------------------------------------------------------------------------------------------------
# run: the fast tests of a stage, each test executable once for all its tests (a gtest filter naming them)
# rather than once a test as ctest runs them: starting a suite's executable a few hundred times costs far more
# than its tests. A run is bounded by the processor time it uses, not by the clock: a fault that loops for ever
# uses up its allowance, while a machine busy with other work only makes the run take longer. (A run that waits
# for ever without using the processor is ended at a wall-clock backstop generous enough never to matter
# otherwise.)

BACKSTOP_SECONDS = 3600
# Processor seconds a run may use: this much more than the same executable used without a fault, and at least
# the floor.
CPU_FACTOR, CPU_FLOOR = 5, 30


def test_groups(tests, numbers):
    """The tests of these ctest numbers, grouped by what runs them: {(executable, other arguments, working
    folder, environment): [(ctest name, gtest name)]}, and the tests that are not gtest cases."""
    groups, singles = {}, []
    for n in numbers:
        t = tests[int(n) - 1]
        command = t.get("command") or []
        props = {p["name"]: p["value"] for p in t.get("properties", [])}
        filters = [a for a in command[1:] if a.startswith("--gtest_filter=")]
        if not command or len(filters) != 1:
            singles.append(t)
            continue
        rest = tuple(a for a in command[1:] if not a.startswith("--gtest_filter="))
        env = props.get("ENVIRONMENT", [])
        key = (command[0], rest, props.get("WORKING_DIRECTORY", ""), tuple(env if isinstance(env, list) else [env]))
        groups.setdefault(key, []).append((t["name"], filters[0][len("--gtest_filter="):]))
    return groups, singles


def run_limited(command, cwd, env_list, cpu_seconds, log):
    """Runs a command with its processor time limited; returns (passed, its output, processor seconds used)."""
    import resource

    env = dict(os.environ)
    for e in env_list:
        k, _, v = e.partition("=")
        env[k] = v

    def limit():
        resource.setrlimit(resource.RLIMIT_CPU, (int(cpu_seconds), int(cpu_seconds) + 5))

    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    try:
        done = subprocess.run(command, cwd=cwd or None, env=env, preexec_fn=limit, capture_output=True, text=True,
                              errors="replace", timeout=BACKSTOP_SECONDS)
        passed, output = done.returncode == 0, done.stdout + done.stderr
    except subprocess.TimeoutExpired as e:
        passed, output = False, f"(still running after {BACKSTOP_SECONDS} s)\n" + str(e.stdout or "")
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    used = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    log.write(f"$ {' '.join(command)[:300]}\n{output[-4000:]}\n")
    return passed, output, used


def cmd_run(tests_json, state, mode, *numbers):
    """MODE "baseline": runs every test without a fault and writes STATE/baseline.tsv (ctest name, run or fail)
    and STATE/cpu.json (processor seconds per executable). MODE "stop": runs them with a fault planted until one
    fails; exits 1 then, naming it in STATE/failed."""
    tests = json.loads(Path(tests_json).read_text())["tests"]
    cpu_file = Path(state, "cpu.json")
    cpu = json.loads(cpu_file.read_text()) if cpu_file.exists() else {}
    groups, singles = test_groups(tests, numbers)
    statuses = {}
    with open(Path(state, "log"), "a") as log:
        for (exe, rest, cwd, env), cases in sorted(groups.items()):
            allowance = max(CPU_FLOOR, CPU_FACTOR * cpu.get(exe, 0)) if mode == "stop" else 20 * CPU_FLOOR
            command = [exe, "--gtest_filter=" + ":".join(g for _, g in cases), *rest]
            passed, output, used = run_limited(command, cwd, env, allowance, log)
            if mode == "baseline":
                cpu[exe] = max(cpu.get(exe, 0), used)
            if passed:
                statuses.update((name, "run") for name, _ in cases)
                continue
            failed = set(re.findall(r"^\[  FAILED  \] (\S+)", output, re.M))
            named = [name for name, g in cases if g in failed]
            if mode == "stop":
                Path(state, "failed").write_text(named[0] if named else
                                                 f"{cases[0][0]} (its executable ended without a verdict)")
                sys.exit(1)
            if named:
                statuses.update((name, "fail" if g in failed else "run") for name, g in cases)
            else:
                # It crashed or ran out of time without naming a test: each alone tells which.
                for name, g in cases:
                    ok, _, _ = run_limited([exe, "--gtest_filter=" + g, *rest], cwd, env, 20 * CPU_FLOOR, log)
                    statuses[name] = "run" if ok else "fail"
        for t in singles:
            props = {p["name"]: p["value"] for p in t.get("properties", [])}
            env = props.get("ENVIRONMENT", [])
            ok, _, _ = run_limited(t["command"], props.get("WORKING_DIRECTORY", ""),
                                   env if isinstance(env, list) else [env],
                                   20 * CPU_FLOOR, log)
            if mode == "stop" and not ok:
                Path(state, "failed").write_text(t["name"])
                sys.exit(1)
            statuses[t["name"]] = "run" if ok else "fail"
    if mode == "baseline":
        cpu_file.write_text(json.dumps(cpu))
        with open(Path(state, "baseline.tsv"), "w") as fh:
            for name, status in statuses.items():
                fh.write(f"{name}\t{status}\n")


if __name__ == "__main__":
    commands = {"plan": cmd_plan, "sync": cmd_sync, "targets": cmd_targets, "stages": cmd_stages,
                "apply": cmd_apply, "show": cmd_show, "run": cmd_run}
    if len(sys.argv) < 2 or sys.argv[1] not in commands:
        sys.exit(__doc__)
    commands[sys.argv[1]](*sys.argv[2:])
