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
and prints the median of the rounds' ratios (frames over arrays)."""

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


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("file", nargs="?", type=pathlib.Path, default=REAL)
    parser.add_argument("--c-bench", help="path of corvalt_bench")
    parser.add_argument("--frames", action="store_true",
                        help="compare the wide frames with the arrays instead")
    parser.add_argument("--reps", type=int, default=5, help="runs per round and side")
    parser.add_argument("--rounds", type=int, default=5,
                        help="rounds, Python and C in turn, so load on the machine "
                             "falls on both")
    options = parser.parse_args()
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
