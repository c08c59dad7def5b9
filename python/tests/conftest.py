"""Shared fixtures of the package's tests: the package as built, the files the project's generator writes, the bundled sample and the
real recording, and a direct binding of the C interface to compare with."""

import json
import os
import pathlib
import subprocess
import sys

import pytest

PYTHON_DIR = pathlib.Path(__file__).resolve().parent.parent
REPO_DIR = PYTHON_DIR.parent
# The package as the build staged it (its sources with the extension
# module beside them), else the source tree.
sys.path.insert(0, os.environ.get("CORVALT_STAGED_PACKAGE") or str(PYTHON_DIR))

SAMPLE = REPO_DIR / "examples" / "sample.pqd"
REAL_RECORDING = REPO_DIR.parent / "shared" / "fixtures" / "real" / "meter-trend-day.pqd"

from c_reference import CReference  # noqa: E402

# The sanitizers' allocator reserves its shadow memory and aborts where
# the plain one fails an allocation, so memory limits are tried only
# under the plain allocator.
plain_allocator = pytest.mark.skipif(
    bool(os.environ.get("CORVALT_SANITIZED")),
    reason="memory limits hold only under the plain allocator")


@pytest.fixture(scope="session")
def library_path():
    """The C interface's shared library of this build."""
    path = os.environ.get("CORVALT_LIBRARY")
    if not path:
        pytest.skip("CORVALT_LIBRARY is not set (ctest sets it)")
    return path


@pytest.fixture(scope="session")
def c_library(library_path):
    """The C interface called directly, without the package."""
    return CReference(library_path)


@pytest.fixture(scope="session")
def generated(tmp_path_factory):
    """The directory of files written by make_fixtures."""
    program = os.environ.get("CORVALT_MAKE_FIXTURES")
    if not program:
        pytest.skip("CORVALT_MAKE_FIXTURES is not set (ctest sets it)")
    directory = tmp_path_factory.mktemp("generated")
    subprocess.run([program, str(directory)], check=True)
    return directory


def program(variable):
    """The path of a program of this build that ctest names in variable."""
    path = os.environ.get(variable)
    if not path:
        pytest.skip(f"{variable} is not set (ctest sets it)")
    return path


@pytest.fixture(scope="session")
def month(tmp_path_factory):
    """Thirty daily trend files, as the tool's make_trend_days writes them
    (channels "Va RMS" and "Vb RMS", min, avg and max every ten minutes)."""
    directory = tmp_path_factory.mktemp("month")
    subprocess.run([program("CORVALT_MAKE_TREND_DAYS"), str(directory), "30"], check=True)
    return sorted(str(p) for p in directory.glob("day-*.pqd"))


@pytest.fixture(scope="session")
def manifest(generated):
    """What each generated file stores, as make_fixtures describes it."""
    return json.loads((generated / "fixtures.json").read_text())


@pytest.fixture(scope="session")
def check_tool():
    """check(path): runs `corvalt check` on a file and asserts it finds no
    problem."""
    tool = os.environ.get("CORVALT_TOOL")
    if not tool:
        pytest.skip("CORVALT_TOOL is not set (ctest sets it)")

    def check(path):
        result = subprocess.run([tool, "check", str(path)], capture_output=True, text=True)
        assert result.returncode == 0, result.stdout + result.stderr
        assert "no problems found" in result.stdout

    return check


@pytest.fixture
def sample():
    if not SAMPLE.is_file():
        pytest.skip(f"{SAMPLE} is absent")
    return SAMPLE


@pytest.fixture
def real_recording():
    if not REAL_RECORDING.is_file():
        pytest.skip(f"{REAL_RECORDING} is absent")
    return REAL_RECORDING


def run_on_threads(work, count):
    """Runs work() on count threads at once; returns what they raised."""
    import threading

    errors = []

    def guarded():
        try:
            work()
        except Exception as error:  # noqa: BLE001 - handed to the caller
            errors.append(error)

    threads = [threading.Thread(target=guarded) for _ in range(count)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return errors
