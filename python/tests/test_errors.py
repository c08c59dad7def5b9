"""Every failure of the C interface arrives as a CorvaltError that names
what failed; bad indices never reach the library as other numbers."""

import os
import pathlib
import shutil
import subprocess
import sys

import pytest

import corvalt

PACKAGE_DIR = pathlib.Path(corvalt.__file__).parent


def missing(tmp_path):
    return tmp_path / "absent.pqd"


def not_pqdif(tmp_path):
    path = tmp_path / "notes.pqd"
    path.write_bytes(b"this is a text file, not a recording\n" * 4)
    return path


def empty(tmp_path):
    path = tmp_path / "empty.pqd"
    path.write_bytes(b"")
    return path


def directory(tmp_path):
    return tmp_path


@pytest.mark.parametrize("make, reason", [
    (missing, "no such file"),
    (not_pqdif, "not a PQDIF file"),
    (empty, "not a PQDIF file"),
    (directory, "it is a directory"),
])
def test_open_failure_names_the_path_and_why(tmp_path, make, reason):
    path = make(tmp_path)
    with pytest.raises(corvalt.OpenError) as caught:
        corvalt.open(path)
    error = caught.value
    assert isinstance(error, OSError) and isinstance(error, corvalt.CorvaltError)
    assert repr(str(path)) in str(error) and reason in str(error)
    assert error.path == str(path) and error.records_listed == 0


@pytest.mark.parametrize("form", [pathlib.Path, str, os.fsencode])
def test_open_takes_str_bytes_and_path_like(generated, form):
    given = form(generated / "plain.pqd")
    with corvalt.open(given) as f:
        assert len(f.records) == 5 and f.path == os.fspath(given)


def test_path_with_a_nul_byte_is_refused(generated):
    with pytest.raises(corvalt.OpenError, match="NUL"):
        corvalt.open(str(generated / "plain.pqd") + "\0.txt")


def test_broken_chain_is_an_error_unless_partial(generated):
    path = generated / "broken_chain.pqd"
    with pytest.raises(corvalt.OpenError, match="breaks after 3 records") as caught:
        corvalt.open(path)
    assert caught.value.records_listed == 3
    with corvalt.open(generated / "rich.pqd") as whole, corvalt.open(path, partial=True) as f:
        assert f.complete is False and whole.complete is True
        assert [(r.kind, r.tag) for r in f.records] == [
            (r.kind, r.tag) for r in whole.records[:3]]


def test_partial_open_of_a_file_without_records_still_fails(tmp_path):
    with pytest.raises(corvalt.OpenError, match="not a PQDIF file"):
        corvalt.open(not_pqdif(tmp_path), partial=True)


# Indices that name no record, including ones that a 32-bit C int would
# wrap onto the observation at record 3.
@pytest.mark.parametrize("index", [-1, 5, 2**32 + 3, -(2**32) + 3, 2**63])
def test_record_index_out_of_range(generated, index):
    with corvalt.open(generated / "rich.pqd") as f:
        with pytest.raises(corvalt.RecordIndexError, match=f"no record {index}") as caught:
            f.observation(index)
        assert isinstance(caught.value, IndexError)
        assert f.live_observations == 0


@pytest.mark.parametrize("index", ["3", 3.0, None])
def test_record_index_must_be_an_integer(generated, index):
    with corvalt.open(generated / "rich.pqd") as f:
        with pytest.raises(TypeError):
            f.observation(index)


@pytest.mark.parametrize("index, kind", [
    (0, "tagContainer"), (1, "tagRecDataSource"), (2, "tagRecMonitorSettings")])
def test_record_of_another_kind_is_not_an_observation(generated, index, kind):
    with corvalt.open(generated / "rich.pqd") as f:
        assert f.records[index].kind == kind
        with pytest.raises(corvalt.ObservationError,
                           match=f"record {index} \\({kind}\\).*not an observation"):
            f.observation(index)


def test_unreadable_observation_names_its_record(generated):
    path = generated / "bad_start.pqd"
    with corvalt.open(path) as f:
        with pytest.raises(corvalt.ObservationError) as caught:
            f.observation(3)
        assert "record 3" in str(caught.value) and str(path) in str(caught.value)


def test_channel_without_data_source_names_channel_and_observation(generated):
    path = generated / "no_data_source.pqd"
    with corvalt.open(path) as f:
        observation = f.observation(1)
        with pytest.raises(corvalt.ChannelError) as caught:
            observation.channels
        message = str(caught.value)
        assert "channel 0 of observation 'plain' at record 1" in message
        assert str(path) in message


def test_series_without_values_names_the_series(generated):
    with corvalt.open(generated / "no_values.pqd") as f:
        series = f.observation(3).channels[0].series[0]
        with pytest.raises(corvalt.SeriesError,
                           match="series 0 of channel 0 of observation 'plain' at record 3"):
            series.values()


# ---- Finding the library ------------------------------------------------

PROBE = ("import corvalt, sys\n"
         "try:\n"
         "    print('loaded', corvalt._load()._name)\n"
         "except corvalt.LibraryNotFoundError as error:\n"
         "    print('error', error)\n")


def copy_package(tmp_path, beside=None):
    """A copy of the package in tmp_path; beside: what to put next to it
    as libcorvalt.so (a path to link to, or bytes)."""
    target = tmp_path / "corvalt"
    shutil.copytree(PACKAGE_DIR, target, ignore=shutil.ignore_patterns(
        "__pycache__", "libcorvalt.so"))
    if isinstance(beside, bytes):
        (target / "libcorvalt.so").write_bytes(beside)
    elif beside is not None:
        (target / "libcorvalt.so").symlink_to(beside)
    return tmp_path


def probe(package_parent, **environment):
    env = {k: v for k, v in os.environ.items()
           if k not in ("CORVALT_LIBRARY", "LD_LIBRARY_PATH")}
    env.update(environment, PYTHONPATH=str(package_parent))
    done = subprocess.run([sys.executable, "-c", PROBE], env=env, capture_output=True,
                          text=True, check=True, cwd=package_parent)
    return done.stdout.strip()


def test_library_next_to_the_package(tmp_path, library_path):
    parent = copy_package(tmp_path, beside=os.path.abspath(library_path))
    assert probe(parent) == f"loaded {parent / 'corvalt' / 'libcorvalt.so'}"


def test_library_through_the_loaders_search(tmp_path, library_path):
    parent = copy_package(tmp_path)
    found = probe(parent, LD_LIBRARY_PATH=os.path.dirname(os.path.abspath(library_path)))
    assert found == "loaded libcorvalt.so"


def test_environment_variable_wins_over_the_copy_beside(tmp_path, library_path):
    parent = copy_package(tmp_path, beside=b"not a shared library")
    assert probe(parent, CORVALT_LIBRARY=library_path) == f"loaded {os.path.abspath(library_path)}"


LOADER = "the loader's search for libcorvalt.so"


# An explicit path and a library beside the package that will not load end
# the search: another library is never taken in their place.
@pytest.mark.parametrize("beside, environment, expected, not_tried", [
    (None, {"CORVALT_LIBRARY": "/nowhere/libcorvalt.so"},
     ["CORVALT_LIBRARY=/nowhere/libcorvalt.so: no such file"], ["next to the package", LOADER]),
    (None, {}, ["next to the package", "no such file", LOADER], []),
    (b"not a shared library" * 100, {}, ["next to the package", "libcorvalt.so: "], [LOADER]),
])
def test_missing_library_error_says_where_it_looked(tmp_path, library_path, beside,
                                                    environment, expected, not_tried):
    parent = copy_package(tmp_path, beside=beside)
    if beside is None and not environment:
        # Nothing to find through the loader either: its path is emptied.
        environment = {"LD_LIBRARY_PATH": str(tmp_path)}
    found = probe(parent, **environment)
    assert found.startswith("error cannot load libcorvalt.so")
    for text in expected:
        assert text in found
    for text in not_tried:
        assert text not in found


def test_staged_package_finds_its_library(generated):
    staged = os.environ.get("CORVALT_STAGED_PACKAGE")
    if not staged:
        pytest.skip("CORVALT_STAGED_PACKAGE is not set (ctest sets it)")
    script = ("import corvalt, sys\n"
              "f = corvalt.open(sys.argv[1])\n"
              "print(corvalt.__file__, len(f.records), corvalt.library_version())\n")
    env = {k: v for k, v in os.environ.items() if k != "CORVALT_LIBRARY"}
    env["PYTHONPATH"] = staged
    done = subprocess.run([sys.executable, "-c", script, str(generated / "rich.pqd")],
                          env=env, capture_output=True, text=True, check=True,
                          cwd=generated)
    location, records, version = done.stdout.split()
    assert pathlib.Path(location).parent == pathlib.Path(staged) / "corvalt"
    assert (records, version) == ("5", "corvalt-native-bridge/1.0")
