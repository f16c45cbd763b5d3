#!/usr/bin/env python3
"""Runs a "before" and an "after" program on one corpus and reports every difference.

The before program is built from a commit (the parent of HEAD unless one is given) in a worktree
of its own, in Release; the after program is the working tree's Release build (make build). Both
run every case in a directory of their own: the examples and the fuzz corpora as files of every
command and as menu sessions (keystrokes on standard input), 400 random data files and 300
random sessions made from a seed, several files in one call, standard input, and the usage
errors. Standard output, standard error, the exit status and every file left in the run's
directory (its name, bytes and mode) must be the same. Exit status: 0 when nothing differs, 1
when something does, 2 when a program could not be built.
"""

import argparse
import concurrent.futures
import os
import random
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
RUN_TIMEOUT = 30  # seconds; a run that takes longer counts as "timeout", on both sides alike

# The regular 3x3 system that every session finds as TMP.DAT.
TMP_DAT = (
    b"3\r\n 2.0000000000E+00\r\n 1.0000000000E+00\r\n-1.0000000000E+00\r\n"
    b"-3.0000000000E+00\r\n-1.0000000000E+00\r\n 2.0000000000E+00\r\n"
    b"-2.0000000000E+00\r\n 1.0000000000E+00\r\n 2.0000000000E+00\r\n"
    b" 8.0000000000E+00\r\n-1.1000000000E+01\r\n-3.0000000000E+00\r\n"
)


@dataclass
class Case:
    name: str
    args: list
    stdin: bytes = b""
    files: dict = field(default_factory=dict)  # name -> bytes, put in the run's directory
    env: dict = field(default_factory=dict)


@dataclass
class Outcome:
    status: object
    stdout: bytes
    stderr: bytes
    files: dict


# ---------------------------------------------------------------- building the two programs


def run_or_die(command, **kwargs):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, **kwargs)
    if result.returncode != 0:
        sys.stderr.write(result.stdout.decode(errors="replace"))
        sys.stderr.write(f"harness: {' '.join(map(str, command))} failed\n")
        sys.exit(2)
    return result.stdout.decode().strip()


def build_release(source, build_dir, jobs):
    if not (build_dir / "CMakeCache.txt").exists():
        run_or_die(["cmake", "-S", source, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                    "-DGJ_BUILD_TESTS=OFF"])
    run_or_die(["cmake", "--build", build_dir, "-j", str(jobs), "--target", "gaussjordan"])
    return build_dir / "gaussjordan"


def build_before(commit, work, jobs):
    source = work / "before-src"
    run_or_die(["git", "-C", REPO, "worktree", "add", "--detach", "--quiet", source, commit])
    try:
        return build_release(source, work / "before-build", jobs)
    finally:
        subprocess.run(["git", "-C", REPO, "worktree", "remove", "--force", source],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


# ---------------------------------------------------------------- the random corpus


def random_value(rng, bad=False):
    if bad:
        return rng.choice(["1e40", "abc", "1e99999999999", "--1", "1..2", "$10", "1e$A", "",
                           "0." + "0" * 70 + "1", "1" + "0" * 45, "-", "1e", "."])
    kind = rng.random()
    if kind < 0.35:
        return str(rng.randint(-9, 9))
    if kind < 0.55:
        return f"{rng.uniform(-100, 100):.{rng.randint(1, 6)}f}"
    if kind < 0.65:
        return f"{rng.uniform(-10, 10):.{rng.randint(1, 4)}e}".replace("e", rng.choice("eE"))
    if kind < 0.765:
        return rng.choice(["0", "0.0", "-0", ".5", "-.25", "2.", "+3", "1E-63", "3E-7", "1e10",
                           "0.333333333333333", "0.1", "1.000000003", "2.0000000000050"])
    if kind < 0.775:
        return rng.choice(["1.7E38", "1E38", "-1E38", "1e-38", "1e-40", "5E-39", "1e20",
                           "1.0E+30", "9.99999999999E37"])
    if kind < 0.86:
        return f"{rng.uniform(-1e6, 1e6):.{rng.randint(0, 12)}f}"
    if kind < 0.93:
        return f"{rng.uniform(-1, 1):.15f}"
    return f"{rng.uniform(-9, 9):.10E}"


def random_system(rng):
    order = rng.choice([2, 2, 3, 3, 3, 4, 4, 5, 6, 8, 10, 20])
    matrix = [[random_value(rng) for _ in range(order + 1)] for _ in range(order)]
    if rng.random() < 0.1:  # one value that the readers refuse
        matrix[rng.randrange(order)][rng.randrange(order + 1)] = random_value(rng, bad=True)
    shape = rng.random()
    if shape < 0.1:
        matrix[0][0] = "0"  # a zero first pivot
    elif shape < 0.2:
        row = rng.randrange(1, order)
        matrix[row][:order] = matrix[0][:order]  # two equal rows of A: singular
    elif shape < 0.25:
        for row in range(order):
            for col in range(order):
                matrix[row][col] = str(round(1 / (row + col + 1), rng.randint(3, 15)))
    return order, matrix


def random_data_file(rng):
    order, matrix = random_system(rng)
    end = rng.choice(["\r\n", "\r\n", "\n", "\r"])
    values = [matrix[r][c] for r in range(order) for c in range(order)]
    values += [matrix[r][order] for r in range(order)]
    lines = [rng.choice([str(order), str(order), f" {order}", "3.0", "1", "21", "65539", "x"])
             if rng.random() < 0.05 else str(order)]
    loose = rng.random() < 0.1  # blanks before the numbers and text after them
    for value in values:
        if loose and rng.random() < 0.3:
            value = rng.choice([" ", "  ", "\t"]) + value
        if loose and rng.random() < 0.3:
            value += rng.choice([" ignored", "\t", "  ", ",1"])
        lines.append(value)
    if rng.random() < 0.05:
        lines = lines[: rng.randrange(1, len(lines))]  # the file ends early
    if rng.random() < 0.03:
        lines.insert(rng.randrange(1, len(lines) + 1), "")
    text = end.join(lines) + (end if rng.random() < 0.9 else "")
    if rng.random() < 0.05:
        text += "\x1a" + rng.choice(["", "junk\r\n"])
    return text.encode("latin-1")


def random_rows_file(rng):
    order, matrix = random_system(rng)
    end = rng.choice(["\n", "\r\n", "\r"])
    separator = rng.choice([" ", "\t", ",", ", ", " , "])
    lines = []
    if rng.random() < 0.2:
        lines.append("# a comment")
    for row in matrix:
        if rng.random() < 0.05:
            row = row[:-1]  # a row of another length
        lines.append(separator.join(row))
        if rng.random() < 0.05:
            lines.append(rng.choice(["", "   ", "# between"]))
    if rng.random() < 0.03:
        lines.append(separator.join(["1"] * (order + 1)))  # a row too many
    text = end.join(lines) + (end if rng.random() < 0.8 else "")
    if rng.random() < 0.05:
        text = "\ufeff" + text
    return text.encode("utf-8")


def random_number_line(rng):
    return rng.choice([str(rng.randint(-3, 25)), random_value(rng), "", "x", "-1", "99", "100"])


def random_session(rng):
    keys = []
    start = rng.random()
    if start < 0.4:
        keys.append(rng.choice(["R", "r", "Lsys\rR", "La\rR", "Lrows\rR"]) + "\r")
    elif start < 0.8:
        order, matrix = random_system(rng)
        order = min(order, 5)
        keys.append(f"M{order}\r")
        keys += [random_value(rng) + "\r" for _ in range(order * order + order)]
    for _ in range(rng.randint(1, 14)):
        action = rng.choice("MCRRWWLDDIISSSFNX")
        key = action.lower() if rng.random() < 0.3 else action
        if action == "M":
            order = rng.choice([2, 2, 3, 4, 1, 21, 5])
            keys.append(key + str(order) + "\r")
            for _ in range(rng.randint(0, order * order + order + 1)):
                keys.append(random_value(rng, bad=rng.random() < 0.05) + "\r")
        elif action == "C":
            keys.append(key)
            for _ in range(rng.randint(0, 4)):
                keys.append(f"{rng.randint(0, 4)}\r{rng.randint(0, 5)}\r{random_value(rng)}\r")
            keys.append("0\r")
        elif action == "L":
            keys.append(key + rng.choice(["sys", "a", "tmp", "none", "rows", "new.dat", "SYS",
                                          "", "b.txt", "x" * 12, "new", "out"]) + "\r")
        elif action in "RWDIS":
            keys.append(key + rng.choice(["\r", "\r", "\r", "", "x\r", "\n"]))
        elif action in "FN":
            keys.append(key + random_number_line(rng) + "\r")
        else:
            keys.append(rng.choice(["\x1b", "\x1a", "\x08", "?", "Z", " ", "\x03", "\r", "9"]))
    if rng.random() < 0.9:
        keys.append(rng.choice(["E", "e"]))
    return "".join(keys).encode("latin-1")


# ---------------------------------------------------------------- the cases

VALUE_OPTIONS = [[], ["-w", "12", "-d", "-1"], ["-w", "20", "-d", "8"], ["-w1", "-d0"],
                 ["--width=15", "--decimals=6"], ["-d", "99", "--width", "99"], ["--plain"],
                 ["--quiet"], ["--exact"], ["--exact", "--plain"], ["--exact", "--fraction"],
                 ["--exact", "-w", "14", "-d", "-1"]]
COMMAND_OPTIONS = {
    "solve": VALUE_OPTIONS,
    "inverse": VALUE_OPTIONS,
    "determinant": [[], ["--exact"], ["--exact", "--fraction"]],
    "check": [[], ["--plain"]],
    "convert": [[]],
}

USAGE_CASES = [
    ["--help"], ["--version"], ["-h"], ["bogus"], ["solve", "--bogus"], ["solve", "-x"],
    ["solve", "--plain", "-w", "5"], ["solve", "--fraction"], ["solve", "--fraction", "-w", "5"],
    ["solve", "--exact", "--fraction", "--plain"], ["solve", "-w", "0"], ["solve", "-w", "100"],
    ["solve", "-d", "-2"], ["solve", "-d", "100"], ["solve", "-w", "x"], ["solve", "-w"],
    ["solve", "--wid=5"], ["solve", "--w=5"], ["solve", "--e"], ["solve", "--ex"],
    ["determinant", "-w", "5"], ["determinant", "--quiet"], ["determinant", "--plain"],
    ["check", "--exact"], ["check", "-w", "5"], ["check", "--quiet"], ["convert", "--plain"],
    ["convert", "a", "b"], ["convert", "--exact"], ["inverse", "--width"], ["inverse", "-d"],
    ["solve", "--", "-w"], ["solve", "--plain=1"], ["solve", "--width=", "x"],
] + [[command, "--help"] for command in COMMAND_OPTIONS]


def file_cases(label, name, content):
    """Every command with each of its option sets on one file, by name and on standard input."""
    files = {name: content}
    cases = []
    rows = ["--rows"] if name.endswith(".csv") else []
    for command, option_sets in COMMAND_OPTIONS.items():
        for options in option_sets:
            cases.append(Case(f"{label} {command} {' '.join(options + rows)}",
                              [command] + options + rows + [name], files=files))
        cases.append(Case(f"{label} {command} (standard input)", [command] + rows,
                          stdin=content))
    other = [] if rows else ["--rows"]
    cases.append(Case(f"{label} solve {' '.join(other)}", ["solve"] + other + [name], files=files))
    return cases


def group_cases(label, names, corpus):
    files = {name: corpus[name] for name in names}
    rows = ["--rows"] if all(name.endswith(".csv") for name in names) else []
    cases = []
    for command, option_sets in COMMAND_OPTIONS.items():
        if command == "convert":
            continue
        for options in option_sets[:3]:
            cases.append(Case(f"{label} {command} {' '.join(options + rows)} {' '.join(names)}",
                              [command] + options + rows + names, files=files))
    stdin = b"".join(corpus[name] for name in names)
    cases.append(Case(f"{label} solve - - - (standard input)", ["solve", "-", "-", "-"],
                      stdin=stdin))
    cases.append(Case(f"{label} determinant {names[0]} - (standard input)",
                      ["determinant", names[0], "-"], stdin=stdin, files=files))
    return cases


def session_case(label, keys):
    # A typed file name reaches outside the run's directory only through these two bytes.
    keys = keys.replace(b"/", b"_").replace(b"\\", b"_")
    return Case(f"{label} (session)", [], stdin=keys,
                files={"TMP.DAT": TMP_DAT, "SYS.DAT": SESSION_FILES[0],
                       "A.DAT": SESSION_FILES[1], "ROWS.DAT": SESSION_FILES[2]})


SESSION_FILES = []


def make_cases(seed):
    rng = random.Random(seed)
    SESSION_FILES[:] = [random_data_file(rng), random_data_file(rng), random_rows_file(rng)]
    cases = [Case("usage " + " ".join(args), args) for args in USAGE_CASES]
    cases.append(Case("POSIXLY_CORRECT solve FILE -w 5", ["solve", "e.dat", "-w", "5"],
                      files={"e.dat": TMP_DAT}, env={"POSIXLY_CORRECT": "1"}))
    fixed = sorted((REPO / "examples").glob("*")) + sorted((REPO / "fuzz" / "corpus").glob("*/*"))
    for index, path in enumerate(p for p in fixed if p.is_file()):
        label = str(path.relative_to(REPO))
        content = path.read_bytes()
        name = f"f{index}.csv" if path.suffix.lower() == ".csv" or "rows" in label else f"f{index}"
        cases += file_cases(label, name, content)
        if "rows" in label:
            cases += file_cases(label + " (as a data file)", f"f{index}", content)
        cases.append(session_case(label, content))
    corpus = {}
    for index in range(400):
        if index % 4 == 3:
            corpus[f"r{index}.csv"] = random_rows_file(rng)
        else:
            corpus[f"r{index}.dat"] = random_data_file(rng)
    for name, content in corpus.items():
        cases += file_cases(f"random {name}", name, content)
    names = list(corpus)
    for start in range(0, len(names), 20):
        group = [n for n in names[start:start + 5]]
        cases += group_cases(f"random group {start}", group, corpus)
        same_kind = [n for n in names[start:start + 20] if n.endswith(".csv")][:3]
        cases += group_cases(f"random rows group {start}", same_kind, corpus)
    for index in range(300):
        cases.append(session_case(f"random session {index}", random_session(rng)))
    return cases


# ---------------------------------------------------------------- running and comparing


def run_case(program, case, directory):
    directory.mkdir(parents=True)
    for name, content in case.files.items():
        (directory / name).write_bytes(content)
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C", "TERM": "dumb"}
    env.update(case.env)
    try:
        result = subprocess.run([str(program)] + case.args, input=case.stdin, cwd=directory,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                                timeout=RUN_TIMEOUT)
        status, stdout, stderr = result.returncode, result.stdout, result.stderr
    except subprocess.TimeoutExpired as expired:
        status, stdout, stderr = "timeout", expired.stdout or b"", expired.stderr or b""
    files = {}
    for path in sorted(directory.iterdir()):
        files[path.name] = (path.read_bytes() if path.is_file() else b"<not a file>",
                            oct(path.lstat().st_mode))
    shutil.rmtree(directory)
    return Outcome(status, stdout, stderr, files)


def first_difference(a, b):
    at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    start = max(0, at - 40)
    return (f"at byte {at}: before {a[start:at + 40]!r}\n"
            f"                 after  {b[start:at + 40]!r}")


def differences(before, after):
    found = []
    if before.status != after.status:
        found.append(f"exit status: before {before.status}, after {after.status}")
    for part in ("stdout", "stderr"):
        a, b = getattr(before, part), getattr(after, part)
        if a != b:
            found.append(f"{part} {first_difference(a, b)}")
    for name in sorted(set(before.files) | set(after.files)):
        a, b = before.files.get(name), after.files.get(name)
        if a is None or b is None:
            found.append(f"file {name}: {'only after' if a is None else 'only before'}")
        elif a != b:
            found.append(f"file {name}: " + (f"mode {a[1]} / {b[1]}" if a[1] != b[1]
                                             else first_difference(a[0], b[0])))
    return found


def compare(case, index, before, after, work):
    case_dir = work / "runs" / str(index)
    found = differences(run_case(before, case, case_dir / "before"),
                        run_case(after, case, case_dir / "after"))
    shutil.rmtree(case_dir, ignore_errors=True)
    return case, found


def keep_case(case, index, directory):
    """Writes a differing case's files and input where it can be run again by hand."""
    place = directory / f"case-{index}"
    place.mkdir(parents=True, exist_ok=True)
    for name, content in case.files.items():
        (place / name).write_bytes(content)
    (place / "stdin").write_bytes(case.stdin)
    (place / "args").write_text(" ".join(case.args) + "\n")
    return place


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("commit", nargs="?", default="HEAD^",
                        help="the commit the before program is built from (HEAD^)")
    parser.add_argument("--before-program", type=Path, help="a built before program instead")
    parser.add_argument("--after-program", type=Path,
                        help="the after program (default: the working tree's make build)")
    parser.add_argument("--seed", type=int, default=23, help="the random corpus's seed (23)")
    parser.add_argument("--jobs", type=int, default=6, help="cases run at once, and build jobs")
    parser.add_argument("--keep", type=Path, help="a directory for the differing cases' inputs")
    parser.add_argument("--show", type=int, default=20, help="differing cases shown in full")
    options = parser.parse_args()

    work = Path(tempfile.mkdtemp(prefix="gj-harness-"))
    try:
        commit = run_or_die(["git", "-C", REPO, "rev-parse", "--short", options.commit])
        before = options.before_program or build_before(commit, work, options.jobs)
        after = options.after_program or build_release(REPO, REPO / "build" / "release",
                                                       options.jobs)
        cases = make_cases(options.seed)
        differing = []
        with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
            jobs = [pool.submit(compare, case, index, before.resolve(), after.resolve(), work)
                    for index, case in enumerate(cases)]
            for index, job in enumerate(jobs):
                case, found = job.result()
                if found:
                    differing.append((index, case, found))
        for index, case, found in differing[: options.show]:
            print(f"DIFFERS: {case.name}: gaussjordan {' '.join(case.args)}")
            for line in found:
                print("    " + line)
            if options.keep:
                print(f"    kept in {keep_case(case, index, options.keep)}")
        if len(differing) > options.show:
            print(f"... and {len(differing) - options.show} more differing cases")
        sessions = sum(1 for case in cases if not case.args)
        print(f"harness: {len(cases)} cases ({sessions} sessions) against {commit}: "
              f"{len(differing)} differ")
        return 1 if differing else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
