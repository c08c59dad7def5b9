#!/usr/bin/env python3
"""Every front end on every hostile input class at full scale: peak memory
and time against the bound of a full read.

    bench/front_end_table.py [--build build] [--data DIR] [--jobs 2]
        [--class NAME]... [--front-end NAME]... [--out FILE] [--keep]

make_hostile (a bench program) writes each class of CLASSES into --data;
then each front end of FRONT_ENDS reads each file in a process of its own
under /usr/bin/time, `timeout` and an address-space limit (prlimit --as),
so that no file can take the machine down. What a front end writes goes to
a pipe that is counted and dropped, or into a temporary directory that is
measured and deleted after the run. --jobs runs are measured at a time (a
run starts only while the machine has memory for another at the limit).

The bound of a run is 256 MiB + 64 x the file's size of peak resident
memory and 10 s + 1 s per 100 MB written of processor time (user and
system); a run is over when it passes either, is killed by the watchdog, or
runs out of memory under the limit. Prints a markdown table, and writes it
to --out after every run so that it can be read while the rest runs."""

from __future__ import annotations

import argparse
import concurrent.futures
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

REPO = pathlib.Path(__file__).resolve().parent.parent
MiB = 1 << 20

# name, count, bytes, what the issue calls it
CLASSES = [
    ("long-names", 2000, 1 << 20, "2,000 channels of one 1 MB name"),
    # 352,000 records of 193 bytes make the 68 MB of a million records of
    # empty observations.
    ("many-records", 352000, 0, "352,000 records"),
    ("looping-chain", 352000, 0, "a chain of 352,000 records that loops back"),
    ("shared-series", 2000, 1 << 20, "2,000 series sharing one series"),
    ("vector-at-allowance", 1, (64 << 20) - (64 << 10),
     "one vector inflating to the per-file allowance"),
    ("shared-vector", 8, 16 << 20, "8 series sharing one large vector"),
    ("many-definitions", 100000, 0, "100,000 channel definitions"),
    ("many-equal-names", 200000, 0, "200,000 channels of one name"),
]

# Every series' values, or the wide or long frame, of every observation.
PYTHON_READ = """
import sys
import corvalt

mode, path = sys.argv[1], sys.argv[2]
failures = []
with corvalt.open(path, partial=True) as f:
    for observation in f.observations:
        try:
            if mode == "read":
                for channel in observation.channels:
                    for series in channel.series:
                        try:
                            series.values()
                        except corvalt.SeriesError as error:
                            failures.append(type(error).__name__)
            else:
                observation.to_dataframe(mode)
        except corvalt.CorvaltError as error:
            failures.append(f"{type(error).__name__}: {error}")
        finally:
            observation.release()
    complete = f.complete
if failures:
    print(f"{len(failures)} failures, the last: {failures[-1]}", file=sys.stderr)
if not complete:
    print("incomplete", file=sys.stderr)
sys.exit(1 if failures or not complete else 0)
"""


def front_ends(args):
    """name -> (argv for a file and an output directory, whether the
    output is standard output)."""
    build = args.build
    tool = str(build / "tool" / "corvalt")
    python = [str(args.python), "-c", PYTHON_READ]
    return {
        "C host": (lambda f, d: [str(build / "tool" / "checked_host"), f], True),
        "info": (lambda f, d: [tool, "info", f], True),
        "info --json": (lambda f, d: [tool, "info", f, "--json"], True),
        "show FILE 0": (lambda f, d: [tool, "show", f, "0"], True),
        "export -o DIR (CSV)": (lambda f, d: [tool, "export", f, "-o", d], False),
        "export --format json": (lambda f, d: [tool, "export", f, "--format", "json"], True),
        "export 0 --format comtrade": (
            lambda f, d: [tool, "export", f, "0", "--format", "comtrade", "-o", f"{d}/out"],
            False),
        "export --timeline": (lambda f, d: [tool, "export", "--timeline", f], True),
        "check": (lambda f, d: [tool, "check", f], True),
        "check --json": (lambda f, d: [tool, "check", f, "--json"], True),
        "events": (lambda f, d: [tool, "events", f], True),
        "summary --nominal 230": (lambda f, d: [tool, "summary", f, "--nominal", "230"], True),
        "report --nominal 230": (
            lambda f, d: [tool, "report", f, "--nominal", "230", "-o", f"{d}/report.html"],
            False),
        "Python read": (lambda f, d: python + ["read", f], True),
        "Python wide frames": (lambda f, d: python + ["wide", f], True),
        "Python long frames": (lambda f, d: python + ["long", f], True),
    }


def mem_available() -> int:
    text = pathlib.Path("/proc/meminfo").read_text()
    return int(re.search(r"MemAvailable:\s+(\d+)", text)[1]) * 1024


def watched(argv, args, timefile):
    """argv under /usr/bin/time, the watchdog and the memory limit."""
    return ["/usr/bin/time", "-f", "%M %e %U %S %x", "-o", timefile,
            "timeout", "-k", "5", str(args.timeout),
            "prlimit", f"--as={args.limit}", "--"] + argv


def directory_bytes(path: pathlib.Path) -> int:
    return sum(p.stat().st_size for p in path.rglob("*") if p.is_file())


OUT_OF_MEMORY = re.compile(r"out of memory|bad_alloc|MemoryError|OutOfMemory|"
                           r"Cannot allocate", re.IGNORECASE)


def measure(argv_of, to_stdout, path: pathlib.Path, args):
    """Runs one front end on one file; returns what the table shows."""
    work = pathlib.Path(tempfile.mkdtemp(prefix="run-", dir=args.data))
    try:
        timefile = work / "time.txt"
        errfile = work / "stderr.txt"
        outdir = work / "out"
        outdir.mkdir()
        env = dict(os.environ, OPENBLAS_NUM_THREADS="1", PYTHONDONTWRITEBYTECODE="1",
                   PYTHONPATH=str(args.build / "python"))
        written = 0
        with open(errfile, "wb") as err:
            run = subprocess.Popen(watched(argv_of(str(path), str(outdir)), args, str(timefile)),
                                   stdout=subprocess.PIPE if to_stdout else subprocess.DEVNULL,
                                   stderr=err, env=env)
            if to_stdout:
                while chunk := run.stdout.read(1 << 20):
                    written += len(chunk)
            run.wait()
        if not to_stdout:
            written = directory_bytes(outdir)
        lines = timefile.read_text().splitlines()
        fields = lines[-1].split()
        peak = int(fields[0]) * 1024
        wall, cpu = float(fields[1]), float(fields[2]) + float(fields[3])
        status = int(fields[4])
        signalled = [l for l in lines if l.startswith("Command terminated by signal")]
        with open(errfile, "rb") as err:
            err.seek(max(0, errfile.stat().st_size - 4096))
            tail = err.read().decode("utf-8", "replace").strip().splitlines()
        note = tail[-1][:90] if tail else ""
        killed = ""
        if status == 124:
            killed = f"watchdog at {args.timeout} s"
        elif signalled:
            killed = signalled[0][len("Command terminated by "):]
        elif status > 128:
            killed = f"signal {status - 128}"
        return dict(peak=peak, wall=wall, cpu=cpu, status=status, written=written,
                    killed=killed, oom=bool(OUT_OF_MEMORY.search("\n".join(tail))),
                    note=note.replace("|", "/"))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def human(n: float, binary=False) -> str:
    units = ((("GiB", 1 << 30), ("MiB", 1 << 20), ("KiB", 1 << 10)) if binary else
             (("GB", 1e9), ("MB", 1e6), ("KB", 1e3)))
    for unit, size in units:
        if n >= size:
            return f"{n / size:.1f} {unit}" if n < 100 * size else f"{n / size:.0f} {unit}"
    return f"{int(n)} B"


def row(name, size, front_end, r):
    bound_mem = 256 * MiB + 64 * size
    if r is None:
        return f"| {name} | {human(size)} | {front_end} | | | | {human(bound_mem, True)} | (running) | |"
    bound_time = 10.0 + r["written"] / 100e6
    over = []
    if r["killed"]:
        over.append(r["killed"])
    if r["oom"]:
        over.append("out of memory")
    if r["peak"] > bound_mem:
        over.append("memory")
    if r["cpu"] > bound_time:
        over.append("time")
    verdict = "**over** (" + ", ".join(over) + ")" if over else "within"
    return (f"| {name} | {human(size)} | {front_end} | {human(r['peak'], True)} | "
            f"{r['cpu']:.1f} s ({r['wall']:.1f} s) | {human(r['written'])} | "
            f"{human(bound_mem, True)}, {bound_time:.0f} s | {verdict} | {r['status']}: {r['note']} |")


HEADER = ("| file | size | front end | peak memory | CPU time (wall) | written | bound | "
          "verdict | exit: last line of stderr |\n|---|--:|---|--:|--:|--:|--:|---|---|")


def table(rows) -> str:
    return HEADER + "\n" + "\n".join(rows)


def generate(args, classes):
    """Writes each class's file; returns name -> (path, issue's wording)."""
    files = {}
    for name, count, size, words in classes:
        path = args.data / f"{name}-{count}-{size}.pqd"
        if not path.exists():
            subprocess.run(["timeout", str(args.timeout), "prlimit", f"--as={args.limit}", "--",
                            str(args.build / "bench" / "make_hostile"), name, str(count),
                            str(size), str(path)], check=True)
        files[name] = (path, f"{words} (make_hostile {name} {count} {size})")
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", type=pathlib.Path, default=REPO / "build")
    parser.add_argument("--data", type=pathlib.Path,
                        default=pathlib.Path(tempfile.gettempdir()) / "corvalt-front-ends")
    parser.add_argument("--python", type=pathlib.Path, default="/usr/bin/python3",
                        help="the interpreter with NumPy and pandas that the package was built for")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--timeout", type=int, default=120)
    parser.add_argument("--limit", type=int, default=9_000_000_000,
                        help="address-space limit of every run, in bytes")
    parser.add_argument("--class", dest="classes", action="append",
                        choices=[c[0] for c in CLASSES])
    parser.add_argument("--front-end", dest="front_ends", action="append")
    parser.add_argument("--scale", action="append", default=[], metavar="CLASS=COUNT,BYTES",
                        help="another scale of a class than CLASSES gives")
    parser.add_argument("--out", type=pathlib.Path)
    parser.add_argument("--keep", action="store_true", help="keep the generated files")
    args = parser.parse_args()
    args.build = args.build.resolve()
    args.data.mkdir(parents=True, exist_ok=True)

    scales = {}
    for scale in args.scale:
        name, _, numbers = scale.partition("=")
        count, _, size = numbers.partition(",")
        if name not in [c[0] for c in CLASSES] or not count.isdigit() or not size.isdigit():
            parser.error(f"--scale {scale}: not CLASS=COUNT,BYTES")
        scales[name] = (int(count), int(size))
    classes = [(name, *scales.get(name, (count, size)), words)
               for name, count, size, words in CLASSES
               if not args.classes or name in args.classes]
    ends = front_ends(args)
    chosen = args.front_ends or list(ends)
    for name in chosen:
        if name not in ends:
            parser.error(f"no front end {name!r}; there are: {', '.join(ends)}")
    files = generate(args, classes)

    runs = [(c[0], e) for c in classes for e in chosen]
    rows = {run: row(run[0], files[run[0]][0].stat().st_size, run[1], None) for run in runs}
    lock = threading.Lock()
    started = time.time()

    def publish(final=False):
        text = table(rows[run] for run in runs)
        if args.out:
            state = "" if final else "\n\n(still running: rows marked so are not measured yet)"
            legend = "\n".join(f"- {n}: {files[n][1]}, {files[n][0].stat().st_size} bytes"
                               for n, *_ in classes)
            args.out.write_text(f"{text}{state}\n\nFiles:\n{legend}\n")
        return text

    def one(run):
        name, end = run
        # Another run at the limit must fit beside those running.
        while True:
            with lock:
                if not running[0] or mem_available() > args.limit + (1 << 30):
                    running[0] += 1
                    break
            time.sleep(1)
        try:
            path = files[name][0]
            r = measure(*ends[end], path, args)
        finally:
            with lock:
                running[0] -= 1
        with lock:
            rows[run] = row(name, path.stat().st_size, end, r)
            publish()
            print(rows[run], file=sys.stderr, flush=True)

    running = [0]
    publish()
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for done in [pool.submit(one, run) for run in runs]:
            done.result()
    print(publish(final=True))
    print(f"\n{len(runs)} runs in {time.time() - started:.0f} s", file=sys.stderr)
    if not args.keep:
        for path, _ in files.values():
            path.unlink()


if __name__ == "__main__":
    main()
