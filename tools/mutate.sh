#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The mutation table: breaks each rule of tools/mutations/*.txt on purpose,
# one row at a time, in a scratch copy of the committed tree, and checks
# that the tests the row names fail. Each row says which file to change,
# the text to find there (exactly once) and what to put in its place:
#
#   === <row name>
#   file: <path from the repository root>
#   tests: <ctest -R regex>     (windows:<regex> for the Windows tests)
#   why: <only for a row no test can catch, and why>
#   ci: yes                     (optional: part of the --ci subset)
#   --- find
#   <lines>
#   --- replace
#   <lines>
#   ===
#
# Lines outside the blocks that start with "#" are comments. A row ends as
#   CAUGHT        a named test failed (or, for tests: build, the build broke)
#   SURVIVED      every named test passed: the rule is not guarded
#   BUILD-BROKEN  the change did not build, which tells nothing of the tests
#   STALE         its text is not in the file exactly once
#   EXPECTED      survived, as its why: says it must
#   SKIPPED       a Windows row without --windows
# and the run fails when any row survived unexpectedly, broke the build or
# is stale. The tree is built once, unchanged, in a build folder of the
# scratch copy (nothing is taken from other builds), and the tests of the
# selected rows must pass there first; then each row is applied, built
# incrementally (only the programs of its tests), tested, and its file put
# back.
#
# Usage: tools/mutate.sh [options] [row-name regex...]
#   --ci            only the rows tagged "ci: yes" (about 10 minutes on 2 cores)
#   --windows       run the Windows rows too, in a cross build run under Wine
#                   (needs the cross-built Qt of tools/windows/build-qt.sh)
#   -j N            parallel build jobs and tests (default: nproc, at most 4)
#   --uncommitted   copy the working tree's files, changes included, instead
#                   of the committed tree
#   --scratch DIR   keep the copy and its build in DIR (made if missing) and
#                   reuse them in the next run with the same DIR
#   --list          print the selected rows and stop
#   --check         only look for stale rows, in the working tree, and stop
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 - "$PWD" "$@" <<'PYTHON'
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

root = sys.argv[1]
args = sys.argv[2:]

jobs = min(os.cpu_count() or 1, 4)
ci = windows = uncommitted = list_only = check_only = False
scratch_arg = None
patterns = []
i = 0
while i < len(args):
    a = args[i]
    if a == "--ci":
        ci = True
    elif a == "--windows":
        windows = True
    elif a == "--uncommitted":
        uncommitted = True
    elif a == "--list":
        list_only = True
    elif a == "--check":
        check_only = True
    elif a == "-j" and i + 1 < len(args):
        i += 1
        jobs = int(args[i])
    elif a.startswith("-j") and a[2:].isdigit():
        jobs = int(a[2:])
    elif a == "--scratch" and i + 1 < len(args):
        i += 1
        scratch_arg = os.path.abspath(args[i])
    elif a in ("-h", "--help"):
        with open(os.path.join(root, "tools/mutate.sh")) as f:
            for line in f.readlines()[2:]:
                if not line.startswith("#"):
                    break
                print(line[2:].rstrip())
        sys.exit(0)
    elif a.startswith("-"):
        sys.exit(f"mutate.sh: unknown option {a}")
    else:
        patterns.append(a)
    i += 1


class Row:
    def __init__(self, name, source, line):
        self.name, self.source, self.line = name, source, line
        self.file = self.tests = self.why = None
        self.ci = False
        self.find = []
        self.replace = []


def parse(path):
    rows = []
    row = None
    part = None
    rel = os.path.relpath(path, root)
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    for n, line in enumerate(lines, 1):
        if row is None:
            if line.startswith("=== "):
                row = Row(line[4:].strip(), rel, n)
                part = "head"
            elif line.strip() and not line.startswith("#"):
                sys.exit(f"{rel}:{n}: text outside a row")
            continue
        if line == "===" or line.rstrip() == "===":
            if part != "replace" or not row.file or not row.tests:
                sys.exit(f"{rel}:{row.line}: row {row.name} lacks file:, tests:, find or replace")
            rows.append(row)
            row = None
            continue
        if part == "head":
            if line == "--- find":
                part = "find"
                continue
            key, _, value = line.partition(":")
            value = value.strip()
            if key == "file":
                row.file = value
            elif key == "tests":
                row.tests = value
            elif key == "why":
                row.why = value
            elif key == "ci":
                row.ci = value.lower() in ("yes", "true", "1")
            elif line.strip():
                sys.exit(f"{rel}:{n}: unknown line in row {row.name}: {line}")
        elif part == "find":
            if line == "--- replace":
                part = "replace"
            else:
                row.find.append(line)
        else:
            row.replace.append(line)
    if row is not None:
        sys.exit(f"{rel}:{row.line}: row {row.name} is not closed by ===")
    return rows


table = os.path.join(root, "tools/mutations")
rows = []
for name in sorted(os.listdir(table)):
    if name.endswith(".txt"):
        rows += parse(os.path.join(table, name))
seen = {}
for r in rows:
    if r.name in seen:
        sys.exit(f"{r.source}:{r.line}: row name {r.name} is used twice (also {seen[r.name]})")
    seen[r.name] = f"{r.source}:{r.line}"
if ci:
    rows = [r for r in rows if r.ci]
if patterns:
    rows = [r for r in rows if any(re.search(p, r.name) for p in patterns)]
if not rows:
    sys.exit("mutate.sh: no row selected")


def windows_row(r):
    return r.tests.startswith("windows:")


if list_only:
    for r in rows:
        print(f"{r.name:48} {r.file}  [{r.tests}]{'  ci' if r.ci else ''}{'  (why)' if r.why else ''}")
    sys.exit(0)

if check_only:
    stale = 0
    for r in rows:
        path = os.path.join(root, r.file)
        count = open(path, encoding="utf-8", newline="").read().count("\n".join(r.find)) if os.path.isfile(path) else 0
        if count != 1:
            stale += 1
            print(f"STALE         {r.name:46} find text occurs {count} times in {r.file}")
    print(f"mutate.sh: {len(rows)} rows, {stale} stale")
    sys.exit(1 if stale else 0)

started = time.monotonic()
keep = scratch_arg is not None
scratch = scratch_arg or tempfile.mkdtemp(prefix="ostavel-mutate.")
src = os.path.join(scratch, "src")
build = os.path.join(scratch, "build")
wbuild = os.path.join(scratch, "build-windows")
log_dir = os.path.join(scratch, "logs")
os.makedirs(log_dir, exist_ok=True)
# One run at a time in a scratch folder: two would change each other's files.
import fcntl
lock = open(os.path.join(scratch, "lock"), "w")
try:
    fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
except OSError:
    sys.exit(f"mutate.sh: another run uses {scratch}")


def run(cmd, log, cwd=None, env=None):
    with open(log, "ab") as out:
        out.write(("\n$ " + " ".join(cmd) + "\n").encode())
        out.flush()
        return subprocess.run(cmd, cwd=cwd, stdout=out, stderr=subprocess.STDOUT, env=env).returncode


def copy_tree():
    """The tree to mutate, in src/: the committed one, or the working one.
    Files that did not change keep their times, so a kept scratch copy
    builds incrementally."""
    fresh = os.path.join(scratch, "fresh")
    shutil.rmtree(fresh, ignore_errors=True)
    os.makedirs(fresh)
    if uncommitted:
        names = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                               cwd=root, check=True, capture_output=True).stdout
        names = b"\0".join(n for n in names.split(b"\0") if n and os.path.isfile(os.path.join(root.encode(), n)))
        pack = subprocess.run(["tar", "--null", "-T", "-", "-c"], cwd=root, input=names,
                              check=True, capture_output=True).stdout
    else:
        pack = subprocess.run(["git", "archive", "HEAD"], cwd=root, check=True,
                              capture_output=True).stdout
    subprocess.run(["tar", "-x", "-C", fresh], input=pack, check=True)
    os.makedirs(src, exist_ok=True)
    wanted = set()
    for top, dirs, files in os.walk(fresh):
        for name in files:
            rel = os.path.relpath(os.path.join(top, name), fresh)
            wanted.add(rel)
            new, old = os.path.join(fresh, rel), os.path.join(src, rel)
            if os.path.isfile(old) and not os.path.islink(old):
                with open(new, "rb") as a, open(old, "rb") as b:
                    if a.read() == b.read():
                        continue
            os.makedirs(os.path.dirname(old), exist_ok=True)
            shutil.copy(new, old)  # a new time, so that the build sees the change
    for top, dirs, files in os.walk(src):
        for name in files:
            rel = os.path.relpath(os.path.join(top, name), src)
            if rel not in wanted:
                os.remove(os.path.join(src, rel))
    shutil.rmtree(fresh)


def build_log(name):
    return os.path.join(log_dir, re.sub(r"[^A-Za-z0-9_.-]", "_", name) + ".log")


def configure(log):
    if not os.path.exists(os.path.join(build, "build.ninja")):
        return run(["cmake", "-S", src, "-B", build, "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DOSTAVEL_WERROR=ON",
                    "-DOSTAVEL_BUILD_BENCH=OFF"], log) == 0
    return True


def tests_matching(regex, directory):
    out = subprocess.run(["ctest", "--test-dir", directory, "-N", "-R", regex],
                         capture_output=True, text=True).stdout
    return re.findall(r"Test\s+#\d+: (\S+)", out)


def targets_of(tests, directory):
    """The build targets a set of tests needs: each test program is a target
    of its name (a fuzz target's corpus replay, <target>_corpus, is its
    target's); the tests that start the real program need it as well."""
    out = subprocess.run(["ninja", "-C", directory, "-t", "targets", "all"],
                         capture_output=True, text=True).stdout
    known = set(re.findall(r"^([A-Za-z0-9_]+): phony", out, re.M))
    programs = [t[: -len("_corpus")] if t.endswith("_corpus") else t for t in tests]
    wanted = [t for t in programs if t in known]
    if "Ostavel" in known:
        wanted.append("Ostavel")
    return wanted or ["all"]


def build_for(tests, directory, log):
    return run(["cmake", "--build", directory, "-j", str(jobs), "--target"] + targets_of(tests, directory), log) == 0


def failed_tests(regex, directory, log):
    """Runs the tests; returns the names that failed (None when none ran)."""
    junit = os.path.join(scratch, "ctest-last.txt")
    code = run(["ctest", "--test-dir", directory, "-R", regex, "-j", str(jobs),
                "--timeout", "400", "--output-on-failure", "--output-log", junit], log)
    with open(junit, errors="replace") as f:
        text = f.read()
    failed = re.findall(r"^\s*\d+ - (\S+) \(", text, re.M)
    if (code != 0 and not failed) or "No tests were found" in text:
        failed = ["(ctest failed or found no test: see " + log + ")"]
    return failed


windows_env = None


def prepare_windows(log):
    """A cross build of the scratch tree, tests run under Wine as
    tools/windows.sh runs them."""
    global windows_env
    qt = subprocess.run(["bash", "-c", "ls -d ~/.cache/ostavel/qt-*/ 2>/dev/null | head -1"],
                        capture_output=True, text=True).stdout.strip()
    if not qt:
        return "no cross-built Qt in ~/.cache/ostavel (tools/windows/build-qt.sh makes it)"
    if not os.path.exists(os.path.join(wbuild, "build.ninja")):
        if run([os.path.join(qt, "bin/qt-cmake"), "-S", src, "-B", wbuild, "-G", "Ninja",
                "-DCMAKE_BUILD_TYPE=Release", "-DOSTAVEL_WERROR=ON", "-DOSTAVEL_BUILD_BENCH=OFF",
                "-DCMAKE_RUNTIME_OUTPUT_DIRECTORY=" + os.path.join(wbuild, "bin")], log) != 0:
            return "the Windows build did not configure"
    windows_env = dict(os.environ, OSTAVEL_WINDOWS_QT=qt.rstrip("/"))
    return None


def windows_build(log, tests):
    if not build_for(tests, wbuild, log):
        return False
    # The DLLs and plugins beside the programs, as tools/windows.sh puts them.
    script = f"""set -e
source {src}/tools/windows/dlls.sh
qt={windows_env['OSTAVEL_WINDOWS_QT']}; bin={wbuild}/bin
for p in platforms/qwindows.dll styles/qwindowsvistastyle.dll platforms/qoffscreen.dll; do
  mkdir -p "$bin/$(dirname $p)"; cp -u "$qt/plugins/$p" "$bin/$p"; done
mapfile -t dlls < <(needed_dlls "$qt" "$bin"/*.exe "$qt/plugins/platforms/qoffscreen.dll" "$qt/plugins/platforms/qwindows.dll" "$qt/plugins/styles/qwindowsvistastyle.dll")
cp -u "${{dlls[@]}}" "$bin/"
"""
    return run(["bash", "-c", script], log) == 0


def _windows_failed(regex, log):
    junit = os.path.join(scratch, "ctest-last.txt")
    code = run([os.path.join(src, "tests/with-xvfb.sh"), "ctest", "--test-dir", wbuild, "-R", regex,
                "-j", str(jobs), "--timeout", "400", "--output-on-failure", "--output-log", junit], log)
    with open(junit, errors="replace") as f:
        text = f.read()
    failed = re.findall(r"^\s*\d+ - (\S+) \(", text, re.M)
    if (code != 0 and not failed) or "No tests were found" in text:
        failed = ["(ctest failed or found no test: see " + log + ")"]
    return failed


results = []


def report(row, outcome, detail, seconds):
    results.append((row, outcome))
    print(f"{outcome:13} {row.name:46} {seconds:5.0f} s  {detail}", flush=True)


def elapsed(t):
    return time.monotonic() - t


try:
    print(f"mutate.sh: {len(rows)} rows, scratch {scratch}, -j {jobs}", flush=True)
    copy_tree()
    base_log = os.path.join(log_dir, "baseline.log")
    if not configure(base_log):
        sys.exit(f"mutate.sh: the scratch tree did not configure; see {base_log}")

    linux_rows = [r for r in rows if not windows_row(r)]
    win_rows = [r for r in rows if windows_row(r)]
    win_problem = None
    if win_rows and windows:
        win_problem = prepare_windows(base_log)

    # Unchanged, every selected row's tests must pass, or a failure would be
    # taken for a catch.
    t = time.monotonic()
    if linux_rows:
        tests = sorted({name for r in linux_rows for name in tests_matching(r.tests, build)} or {"all"})
        # The build dir is empty before the first build: build everything once.
        if not build_for(tests, build, base_log) and run(["cmake", "--build", build, "-j", str(jobs)], base_log) != 0:
            sys.exit(f"mutate.sh: the unchanged tree does not build; see {base_log}")
        for r in linux_rows:
            r.test_names = tests_matching(r.tests, build)
            if not r.test_names:
                sys.exit(f"{r.source}:{r.line}: row {r.name}: tests: {r.tests} names no test")
        union = "^(" + "|".join(sorted({n for r in linux_rows for n in r.test_names})) + ")$"
        failed = failed_tests(union, build, base_log)
        if failed:
            sys.exit(f"mutate.sh: unchanged, these tests fail already: {' '.join(failed)}; see {base_log}")
    if win_rows and windows and not win_problem:
        wtests = sorted({n for r in win_rows for n in tests_matching(r.tests[8:], wbuild)})
        if not windows_build(base_log, wtests or ["all"]):
            win_problem = "the unchanged tree does not build for Windows"
        else:
            for r in win_rows:
                r.test_names = tests_matching(r.tests[8:], wbuild)
            failed = _windows_failed("^(" + "|".join(sorted({n for r in win_rows for n in r.test_names})) + ")$", base_log)
            if failed:
                sys.exit(f"mutate.sh: unchanged, these Windows tests fail already: {' '.join(failed)}")
    print(f"baseline      built and passed in {elapsed(t):.0f} s", flush=True)

    for r in rows:
        t = time.monotonic()
        if windows_row(r) and not windows:
            report(r, "SKIPPED", "a Windows row: run with --windows", 0)
            continue
        if windows_row(r) and win_problem:
            report(r, "SKIPPED", win_problem, 0)
            continue
        path = os.path.join(src, r.file)
        if not os.path.isfile(path):
            report(r, "STALE", f"no file {r.file}", elapsed(t))
            continue
        with open(path, encoding="utf-8", newline="") as f:
            original = f.read()
        find = "\n".join(r.find)
        count = original.count(find) if find else 0
        if count != 1:
            report(r, "STALE", f"find text occurs {count} times in {r.file}", elapsed(t))
            continue
        log = build_log(r.name)
        if os.path.exists(log):
            os.remove(log)
        try:
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write(original.replace(find, "\n".join(r.replace)))
            built = windows_build(log, r.test_names) if windows_row(r) else build_for(r.test_names, build, log)
            if not built:
                if r.tests.strip() == "build":
                    report(r, "CAUGHT", "the build broke, as it should", elapsed(t))
                else:
                    report(r, "BUILD-BROKEN", f"see {log}" if keep else "the change does not build", elapsed(t))
                continue
            if r.tests.strip() == "build":
                report(r, "SURVIVED", "it built", elapsed(t))
                continue
            failed = _windows_failed(r.tests[8:], log) if windows_row(r) else failed_tests(r.tests, build, log)
            if failed:
                report(r, "CAUGHT", "by " + " ".join(failed), elapsed(t))
            elif r.why:
                report(r, "EXPECTED", r.why, elapsed(t))
            else:
                report(r, "SURVIVED", "passed: " + " ".join(r.test_names), elapsed(t))
        finally:
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write(original)
finally:
    if not keep:
        shutil.rmtree(scratch, ignore_errors=True)

counts = {}
for _, outcome in results:
    counts[outcome] = counts.get(outcome, 0) + 1
total = elapsed(started)
print(f"mutate.sh: {len(results)} rows in {total / 60:.1f} min: "
      + ", ".join(f"{n} {o}" for o, n in sorted(counts.items())), flush=True)
bad = [r.name for r, o in results if o in ("SURVIVED", "STALE", "BUILD-BROKEN")]
if bad:
    print("mutate.sh: not caught: " + " ".join(bad), flush=True)
    sys.exit(1)
PYTHON
