"""Shared fixtures of the package's tests: the package from this source
tree, the files the project's generator writes, the bundled sample and the
real recording, and a direct binding of the C interface to compare with."""

import json
import os
import pathlib
import subprocess
import sys

import pytest

PYTHON_DIR = pathlib.Path(__file__).resolve().parent.parent
REPO_DIR = PYTHON_DIR.parent
sys.path.insert(0, str(PYTHON_DIR))

SAMPLE = REPO_DIR / "examples" / "sample.pqd"
REAL_RECORDING = REPO_DIR.parent / "shared" / "fixtures" / "real" / "meter-trend-day.pqd"

from c_reference import CReference  # noqa: E402


@pytest.fixture(scope="session")
def library_path():
    """The library under test; every test runs against it."""
    path = os.environ.get("CORVALT_LIBRARY")
    if not path:
        pytest.skip("CORVALT_LIBRARY is not set (ctest sets it)")
    return path


@pytest.fixture(autouse=True)
def _library_under_test(library_path):
    return library_path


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


@pytest.fixture(scope="session")
def manifest(generated):
    """What each generated file stores, as make_fixtures describes it."""
    return json.loads((generated / "fixtures.json").read_text())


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


class CallRecorder:
    """Stands in for the loaded library of one open file and notes every
    call (name, arguments, result) on the way through."""

    def __init__(self, library):
        self._library = library
        self.calls = []

    def __getattr__(self, name):
        function = getattr(self._library, name)

        def call(*arguments):
            result = function(*arguments)
            self.calls.append((name, arguments, result))
            return result

        return call

    def names(self, *wanted):
        return [name for name, _, _ in self.calls if name in wanted]


@pytest.fixture
def record_calls():
    """record_calls(file) -> CallRecorder of the calls made on file's handle
    from then on."""

    def install(file):
        recorder = CallRecorder(file._state.library)
        file._state.library = recorder
        return recorder

    return install
