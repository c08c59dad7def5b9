"""Reading every value of a file from Python against the C host.

    PYTHONPATH=build/python /usr/bin/python3 python/bench/read_all.py \
        --c-bench build/bench/corvalt_bench [--reps 7] [FILE]
    PYTHONPATH=build/python /usr/bin/python3 python/bench/read_all.py --frames [FILE]

Python: corvalt.open, then every series of every channel of every
observation through Series.values(), the median of --reps runs in this
process. C: corvalt_bench's "real" case (pqdif_open, then every series
through pqdif_observation_series_data), its median of as many runs, each
in a process of its own. The two take turns for --rounds rounds. FILE
defaults to the real recording, which the C case reads. Prints both times
and their ratio (Python over C).

--frames instead compares, in this process, the wide to_dataframe() of
every observation with reading every series' values as above, in turns,
and prints the median of the rounds' ratios (frames over arrays).

--processes PATH... compares two processes reading the same files, every
value of every series: this script run as a child (the interpreter's and
the package's start-up included) and the C host (corvalt_bench's library
reader as a child, its start-up included), both started the same way,
pinned to the same core (--cpu), in turns; each side's time is its process's
wall time from start to exit. A directory stands for its .pqd files. Prints
the median of the paired ratios, and the same for the read alone as each
child measures it."""

from __future__ import annotations

import argparse
import pathlib
import re
import statistics
import subprocess
import sys
import time

import corvalt

REAL = pathlib.Path(__file__).resolve().parents[2].parent / "shared" / "fixtures" / "real" / \
    "meter-trend-day.pqd"


def read_everything(path: pathlib.Path) -> int:
    """Opens the file and decodes every series; returns the value count."""
    count = 0
    with corvalt.open(path) as f:
        for observation in f.observations:
            for channel in observation.channels:
                for series in channel.series:
                    count += len(series.values())
    return count


def frame_everything(path: pathlib.Path) -> int:
    """Opens the file and makes the wide frame of every observation;
    returns the cell count."""
    count = 0
    with corvalt.open(path) as f:
        for observation in f.observations:
            count += observation.to_dataframe().size
    return count


def python_ms(path: pathlib.Path, reps: int, work=read_everything) -> tuple:
    work(path)  # warm the page cache and the imports
    times = []
    values = 0
    for _ in range(reps):
        start = time.perf_counter()
        values = work(path)
        times.append((time.perf_counter() - start) * 1000.0)
    return statistics.median(times), values


def compare_frames(path: pathlib.Path, reps: int, rounds: int) -> None:
    arrays, frames = [], []
    for _ in range(rounds):
        arrays.append(python_ms(path, reps)[0])
        frames.append(python_ms(path, reps, frame_everything)[0])
    ratios = [f / a for f, a in zip(frames, arrays)]
    print(f"file: {path}")
    print(f"arrays (every series' values): median {statistics.median(arrays):.2f} ms")
    print(f"wide frames of every observation: median {statistics.median(frames):.2f} ms")
    print(f"ratio: median of rounds {statistics.median(ratios):.2f}")


def c_ms(bench: str, reps: int) -> float:
    """open + read ms of the C host's "real" row."""
    done = subprocess.run([bench, "--case", "real", "--reps", str(reps)],
                          capture_output=True, text=True, check=True)
    row = re.search(r"^\| real \| ([0-9.]+) \| ([0-9.]+) \|", done.stdout, re.MULTILINE)
    if row is None:
        raise SystemExit(f"no 'real' row in the output of {bench}:\n{done.stdout}")
    return float(row.group(1)) + float(row.group(2))


def read_files_child(paths: list) -> int:
    """The Python side of --processes: reads every file, prints the read's
    own time on one line."""
    start = time.perf_counter()
    values = sum(read_everything(p) for p in paths)
    print(f"read {(time.perf_counter() - start) * 1000.0:.3f} ms {values} values")
    return 0


def files_of(paths: list) -> list:
    files = []
    for p in paths:
        p = pathlib.Path(p)
        files.extend(sorted(p.glob("*.pqd")) if p.is_dir() else [p])
    return files


def timed_process(command: list) -> tuple:
    """Wall ms of a process from its start to its exit, and its output."""
    start = time.perf_counter()
    done = subprocess.run(command, capture_output=True, text=True, check=True)
    return (time.perf_counter() - start) * 1000.0, done.stdout


def compare_processes(bench: str, paths: list, cpu: int, rounds: int) -> None:
    files = [str(f) for f in files_of(paths)]
    pin = ["taskset", "-c", str(cpu)]
    python = pin + [sys.executable, str(pathlib.Path(__file__).resolve()),
                    "--read-child", *files]
    # The C host's library reader takes one path: a directory or a file.
    target = paths[0] if len(paths) == 1 else None
    if target is None:
        raise SystemExit("--processes takes one directory or one file for the C host")
    c_host = pin + [bench, "--child", "library", str(target), str(cpu)]
    walls, reads = [], []
    for turn in range(rounds):
        sides = [python, c_host] if turn % 2 == 0 else [c_host, python]
        times = {}
        for command in sides:
            wall, out = timed_process(command)
            if command is python:
                read = float(re.search(r"^read ([0-9.]+) ms", out, re.MULTILINE).group(1))
            else:
                figures = dict(kv.split("=") for kv in out.split()[1:])
                read = (float(figures["open"]) + float(figures["read"])) * 1000.0
            times[command is python] = (wall, read)
        walls.append(times[True][0] / times[False][0])
        reads.append(times[True][1] / times[False][1])
    print(f"files: {len(files)} ({paths[0]}), cpu {cpu}, {rounds} paired rounds")
    print(f"whole processes, start-up included: Python / C host median "
          f"{statistics.median(walls):.2f}")
    print(f"the read alone (open + every value, as each process times it): "
          f"Python / C host median {statistics.median(reads):.2f}")


def main() -> int:
    if len(sys.argv) > 1 and sys.argv[1] == "--read-child":
        return read_files_child(sys.argv[2:])
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("file", nargs="?", type=pathlib.Path, default=REAL)
    parser.add_argument("--c-bench", help="path of corvalt_bench")
    parser.add_argument("--processes", nargs="+", metavar="PATH",
                        help="compare whole processes of Python and the C host on these files")
    parser.add_argument("--cpu", type=int, default=13, help="core of --processes")
    parser.add_argument("--frames", action="store_true",
                        help="compare the wide frames with the arrays instead")
    parser.add_argument("--reps", type=int, default=5, help="runs per round and side")
    parser.add_argument("--rounds", type=int, default=5,
                        help="rounds, Python and C in turn, so load on the machine "
                             "falls on both")
    options = parser.parse_args()
    if options.processes:
        if options.c_bench is None:
            parser.error("--processes needs --c-bench")
        compare_processes(options.c_bench, options.processes, options.cpu,
                          options.rounds)
        return 0
    if not options.file.is_file():
        print(f"{options.file} is absent", file=sys.stderr)
        return 1
    if options.frames:
        compare_frames(options.file, options.reps, options.rounds)
        return 0
    if options.c_bench is None:
        parser.error("--c-bench is needed unless --frames is given")
    pythons, cs = [], []
    values = 0
    for _ in range(options.rounds):
        python, values = python_ms(options.file, options.reps)
        pythons.append(python)
        cs.append(c_ms(options.c_bench, options.reps))
    ratios = sorted(p / c for p, c in zip(pythons, cs))
    print(f"file: {options.file} ({values} values)")
    print(f"python open + read: median {statistics.median(pythons):.2f} ms, "
          f"best {min(pythons):.2f} ms")
    print(f"C host open + read: median {statistics.median(cs):.2f} ms, "
          f"best {min(cs):.2f} ms")
    print(f"ratio: median of rounds {statistics.median(ratios):.2f}, "
          f"best over best {min(pythons) / min(cs):.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
