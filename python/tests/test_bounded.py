"""The package on every hostile input class: a full read (every series'
values) and the wide and the long data frame of every observation stay
within 256 MiB plus 64 times the file's size of memory above what the
interpreter held before, under an address-space limit that leaves no
more, and within 10 s of processor time; a failure is a CorvaltError,
never another."""

import os
import pathlib
import re
import subprocess
import sys

import pytest

import corvalt
from conftest import plain_allocator

READ = """
import re, resource, sys, time
import numpy, pandas
import corvalt

def held():
    return int(re.search(r"VmSize:\\s+(\\d+)", open("/proc/self/status").read())[1]) * 1024

path, bound = sys.argv[1], int(sys.argv[2])
limit = held() + bound
resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024
start = time.process_time()
failures = set()

def attempt(read):
    try:
        read()
    except corvalt.CorvaltError as error:
        failures.add(type(error).__name__)

def every_value(observation):
    for channel in observation.channels:
        for series in channel.series:
            try:
                series.values()
            except corvalt.SeriesError:
                pass

def read_all(f):
    for observation in f.observations:
        try:
            attempt(lambda: every_value(observation))
            attempt(lambda: observation.to_dataframe("wide"))
            attempt(lambda: observation.to_dataframe("long"))
        finally:
            observation.release()

def read_file():
    with corvalt.open(path, partial=True) as f:
        read_all(f)

attempt(read_file)
peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024
print(peak - before, time.process_time() - start, ",".join(sorted(failures)) or "-")
"""



def bound(path):
    return (256 << 20) + 64 * path.stat().st_size


def hostile_files(generated):
    return sorted(p for p in (generated / "hostile").glob("hostile-*.pqd"))


@plain_allocator
def test_every_hostile_class_reads_within_the_bound(generated):
    files = hostile_files(generated)
    assert len(files) >= 2 * 16, files
    env = dict(os.environ, OPENBLAS_NUM_THREADS="1",
               PYTHONPATH=str(pathlib.Path(corvalt.__file__).parent.parent))
    problems = []
    for path in files:
        run = subprocess.run([sys.executable, "-c", READ, str(path), str(bound(path))],
                             capture_output=True, text=True, timeout=300, env=env)
        if run.returncode != 0:
            problems.append(f"{path.name}: exit {run.returncode}: {run.stderr[-2000:]}")
            continue
        rise, seconds, failure = run.stdout.split()
        print(f"{path.name}: {path.stat().st_size} bytes, rise {int(rise) >> 10} KB, "
              f"{float(seconds):.2f} s, {failure}")
        if int(rise) > bound(path):
            problems.append(f"{path.name}: memory rose {rise} bytes")
        if float(seconds) > 10.0:
            problems.append(f"{path.name}: {seconds} s")
        # Out of memory is the one failure no file within the bound may
        # cause.
        if "OutOfMemoryError" in failure.split(","):
            problems.append(f"{path.name}: out of memory within the bound")
    assert not problems, "\n".join(problems)
