"""The package reads without writing anything to standard output and
without touching file descriptor 1, so output of other threads is never
lost."""

import ctypes
import os
import subprocess
import sys
import threading

import pytest

import corvalt
from conftest import run_on_threads

def flush_c_stdout():
    """Anything the library left in C's stdout buffer reaches fd 1 now, so
    a capture cannot miss it."""
    ctypes.CDLL(None).fflush(None)


def open_and_read(path):
    try:
        with corvalt.open(path) as f:
            for observation in f.observations:
                for channel in observation.channels:
                    for series in channel.series:
                        series.values()
    except corvalt.OpenError:
        pass


# The walk's trace lines go nowhere: not to fd 1, not to C's stdout buffer.
@pytest.mark.parametrize("name", ["rich.pqd", "plain.pqd", "absent.pqd", "broken_chain.pqd"])
def test_nothing_reaches_stdout(generated, capfd, name):
    open_and_read(generated / name)
    flush_c_stdout()
    assert capfd.readouterr().out == ""


@pytest.mark.parametrize("name", ["rich.pqd", "absent.pqd"])
def test_output_around_the_open_is_kept_in_order(generated, capfd, name):
    print("before", end="\n", flush=False)
    open_and_read(generated / name)
    print("after")
    flush_c_stdout()
    assert capfd.readouterr().out == "before\nafter\n"


def fd1_identity():
    status = os.fstat(1)
    return status.st_dev, status.st_ino


def test_fd1_stays_when_the_open_raises(generated, capfd):
    before = fd1_identity()
    with pytest.raises(corvalt.OpenError):
        corvalt.open(generated / "broken_chain.pqd")
    assert fd1_identity() == before
    os.write(1, b"still here\n")
    assert capfd.readouterr().out == "still here\n"


def test_output_of_other_threads_during_opens_is_kept(generated, capfd):
    before = fd1_identity()
    stop = threading.Event()

    def talk():
        count = 0
        while not stop.is_set() or count == 0:
            os.write(1, b"x")
            count += 1
        return count

    talker_count = []
    talker = threading.Thread(target=lambda: talker_count.append(talk()))
    talker.start()

    def work():
        for _ in range(25):
            with corvalt.open(generated / "rich.pqd") as f:
                f.observations[0].channels[0].series[1].values()

    errors = run_on_threads(work, 8)
    stop.set()
    talker.join()
    assert errors == []
    assert fd1_identity() == before
    flush_c_stdout()
    assert capfd.readouterr().out == "x" * talker_count[0]


SCRIPT = """
import sys
sys.path.insert(0, sys.argv[1])
import corvalt
print("before")
try:
    corvalt.open(sys.argv[2]).close()
except corvalt.OpenError:
    print("open failed")
print("after")
"""


# A fresh interpreter writing to a pipe, with C's stdout fully buffered
# (as it is by default) or unbuffered: the trace must not surface even when
# the C buffer is flushed only at exit.
@pytest.mark.parametrize("unbuffered", ["", "1"], ids=["buffered", "unbuffered"])
@pytest.mark.parametrize("name, said", [("rich.pqd", ""), ("absent.pqd", "open failed\n")])
def test_a_fresh_interpreter_prints_no_trace(generated, unbuffered, name, said):
    env = dict(os.environ, PYTHONUNBUFFERED=unbuffered)
    done = subprocess.run(
        [sys.executable, "-c", SCRIPT, os.path.dirname(os.path.dirname(corvalt.__file__)),
         str(generated / name)],
        env=env, capture_output=True, text=True, check=True)
    assert done.stdout == "before\n" + said + "after\n"


CLOSED_STDOUT = """
import os, sys
sys.path.insert(0, sys.argv[1])
import corvalt
os.close(1)
f = corvalt.open(sys.argv[2])
sys.stderr.write(f"{len(f.records)} records\\n")
"""


def test_open_works_with_fd1_closed(generated):
    done = subprocess.run(
        [sys.executable, "-c", CLOSED_STDOUT, os.path.dirname(os.path.dirname(corvalt.__file__)),
         str(generated / "rich.pqd")],
        capture_output=True, text=True, check=True)
    assert done.stderr == "5 records\n"
