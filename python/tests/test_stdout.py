"""The record walk prints its trace on file descriptor 1; the package keeps
it off a Python user's output by moving fd 1 around the open call only."""

import ctypes
import os
import subprocess
import sys
import threading

import pytest

import corvalt

TRACE = "ReadHeaders 346 \n"


def flush_c_stdout():
    """Anything the library left in C's stdout buffer reaches fd 1 now, so
    a capture cannot miss it."""
    ctypes.CDLL(None).fflush(None)


def trace_lines(text):
    return [line for line in text.splitlines(keepends=True) if line.startswith("ReadHeaders ")]


def open_and_close(path, quiet):
    try:
        corvalt.open(path, quiet=quiet).close()
    except corvalt.OpenError:
        pass


# The walk prints six lines for a file that asks for record-level zlib,
# five otherwise, and five for a file it cannot open.
@pytest.mark.parametrize("name, lines", [
    ("rich.pqd", 6), ("plain.pqd", 5), ("absent.pqd", 5)])
def test_trace_lines_reach_stdout_only_when_not_quiet(generated, capfd, name, lines):
    path = generated / name
    open_and_close(path, quiet=False)
    flush_c_stdout()
    loud = capfd.readouterr().out
    assert len(trace_lines(loud)) == lines and loud.startswith(TRACE)
    open_and_close(path, quiet=True)
    flush_c_stdout()
    assert capfd.readouterr().out == ""


@pytest.mark.parametrize("name", ["rich.pqd", "absent.pqd"])
def test_output_around_the_open_is_kept_in_order(generated, capfd, name):
    print("before", end="\n", flush=False)
    open_and_close(generated / name, quiet=True)
    print("after")
    flush_c_stdout()
    assert capfd.readouterr().out == "before\nafter\n"


def fd1_identity():
    status = os.fstat(1)
    return status.st_dev, status.st_ino


def test_fd1_is_restored_when_the_open_raises(generated, capfd):
    before = fd1_identity()
    with pytest.raises(corvalt.OpenError):
        corvalt.open(generated / "broken_chain.pqd")
    assert fd1_identity() == before
    os.write(1, b"still here\n")
    assert capfd.readouterr().out == "still here\n"


def test_opens_on_many_threads_leave_fd1_where_it_was(generated, capfd):
    before = fd1_identity()
    errors = []

    def work():
        try:
            for _ in range(25):
                with corvalt.open(generated / "rich.pqd") as f:
                    next(f.observations()).channels[0].series[1].values()
        except Exception as error:  # noqa: BLE001 - reported below
            errors.append(error)

    threads = [threading.Thread(target=work) for _ in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert errors == []
    assert fd1_identity() == before
    flush_c_stdout()
    assert trace_lines(capfd.readouterr().out) == []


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
