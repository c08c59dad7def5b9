"""Every failure arrives as a CorvaltError that names what failed; bad
indices never reach the library as other numbers."""

import io
import os
import pathlib
import re
import subprocess
import sys

import numpy as np
import pytest

import corvalt
from conftest import plain_allocator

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


def fifo(tmp_path):
    path = tmp_path / "pipe.pqd"
    os.mkfifo(path)
    return path


def symlink_loop(tmp_path):
    os.symlink(tmp_path / "b.pqd", tmp_path / "a.pqd")
    os.symlink(tmp_path / "a.pqd", tmp_path / "b.pqd")
    return tmp_path / "a.pqd"


@pytest.mark.parametrize("make, reason", [
    (missing, "no such file"),
    (not_pqdif, "not a PQDIF file"),
    (empty, "not a PQDIF file"),
    (directory, "it is a directory"),
    # Refused at once: opening a FIFO would wait for a writer.
    (fifo, "not a regular file"),
    (symlink_loop, os.strerror(40)),
])
def test_open_failure_names_the_path_and_why(tmp_path, make, reason):
    path = make(tmp_path)
    with pytest.raises(corvalt.OpenError) as caught:
        corvalt.open(path)
    error = caught.value
    assert isinstance(error, OSError) and isinstance(error, corvalt.CorvaltError)
    assert repr(str(path)) in str(error) and reason in str(error)
    assert error.path == str(path) and error.records_listed == 0


@pytest.mark.skipif(os.geteuid() == 0, reason="root reads every file")
def test_a_file_the_user_may_not_read_says_so(sample, tmp_path):
    path = tmp_path / "locked.pqd"
    path.write_bytes(sample.read_bytes())
    path.chmod(0)
    with pytest.raises(corvalt.OpenError, match="Permission denied"):
        corvalt.open(path)


# Under an address-space limit just above what the interpreter holds, a
# file whose values need more fails as the package's own error.
OUT_OF_MEMORY = """
import re, resource, sys
import corvalt
held = int(re.search(r"VmSize:\\s+(\\d+)", open("/proc/self/status").read())[1])
limit = (held + 20 * 1024) * 1024
resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
try:
    with corvalt.open(sys.argv[1]) as f:
        for observation in f.observations:
            for channel in observation.channels:
                for series in channel.series:
                    series.values()
except corvalt.OutOfMemoryError as error:
    assert isinstance(error, MemoryError) and isinstance(error, corvalt.CorvaltError)
    print("out of memory:", error)
"""


@plain_allocator
def test_running_out_of_memory_is_a_corvalt_error(generated):
    run = subprocess.run(
        [sys.executable, "-c", OUT_OF_MEMORY, str(generated / "hostile" / "hostile-vector-at-allowance.pqd")],
        capture_output=True, text=True, timeout=120,
        env=dict(os.environ, OPENBLAS_NUM_THREADS="1",
                 PYTHONPATH=str(pathlib.Path(corvalt.__file__).parent.parent)))
    assert run.returncode == 0, run.stderr
    assert run.stdout == "out of memory: out of memory\n", run.stdout + run.stderr


class BytesPath:
    def __init__(self, path):
        self.path = os.fsencode(path)

    def __fspath__(self):
        return self.path


@pytest.mark.parametrize("form", [pathlib.Path, str, BytesPath])
def test_open_takes_str_and_path_like(generated, form):
    given = form(generated / "plain.pqd")
    with corvalt.open(given) as f:
        assert len(f.records) == 5 and f.path == os.fsdecode(given)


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
            f.observation_at_record(index)
        assert isinstance(caught.value, IndexError)
        assert f.live_observations == 0


@pytest.mark.parametrize("index", ["3", 3.0, None])
def test_record_index_must_be_an_integer(generated, index):
    with corvalt.open(generated / "rich.pqd") as f:
        with pytest.raises(TypeError):
            f.observation_at_record(index)


@pytest.mark.parametrize("index, kind", [
    (0, "tagContainer"), (1, "tagRecDataSource"), (2, "tagRecMonitorSettings")])
def test_record_of_another_kind_is_not_an_observation(generated, index, kind):
    with corvalt.open(generated / "rich.pqd") as f:
        assert f.records[index].kind == kind
        with pytest.raises(corvalt.ObservationError,
                           match=f"record {index} \\({kind}\\).*not an observation"):
            f.observation_at_record(index)


def test_unreadable_observation_names_its_record(generated):
    path = generated / "bad_start.pqd"
    with corvalt.open(path) as f:
        with pytest.raises(corvalt.ObservationError) as caught:
            f.observation_at_record(3)
        assert "record 3" in str(caught.value) and str(path) in str(caught.value)


def test_channel_without_data_source_names_channel_and_observation(generated):
    path = generated / "no_data_source.pqd"
    with corvalt.open(path) as f:
        observation = f.observation_at_record(1)
        with pytest.raises(corvalt.ChannelError) as caught:
            observation.channels[0].name
        message = str(caught.value)
        assert "channel 0 of observation 'plain' at record 1" in message
        assert str(path) in message


@pytest.mark.parametrize("name, record", [("no_data_source.pqd", 1), ("cut_body.pqd", 4)])
def test_both_frame_forms_raise_for_a_channel_that_cannot_be_described(generated, name, record):
    pytest.importorskip("pandas")
    # cut_body's second observation holds one channel of no series, whose
    # definition the cut took: a frame of no rows would hide that.
    with corvalt.open(generated / name, partial=True) as f:
        observation = f.observation_at_record(record)
        for form in ("wide", "long"):
            with pytest.raises(corvalt.ChannelError, match="cannot describe channel 0 of "):
                observation.to_dataframe(form)


def test_undecodable_series_names_the_series_and_why(generated):
    with corvalt.open(generated / "undecodable.pqd") as f:
        series = f.observation_at_record(3).channels[0].series[0]
        with pytest.raises(corvalt.SeriesError,
                           match="series 0 of channel 0 of observation 'plain' at record 3"
                                 ".*stored but do not decode"):
            series.values()


def test_series_that_stores_nothing_gives_an_empty_array(generated):
    with corvalt.open(generated / "no_values.pqd") as f:
        values = f.observation_at_record(3).channels[0].series[0].values()
        assert values.dtype == np.float64 and values.shape == (0,)


# ---- Sources other than paths -------------------------------------------

@pytest.mark.parametrize("form", [bytes, bytearray, memoryview])
def test_open_takes_a_file_image(generated, form):
    data = (generated / "rich.pqd").read_bytes()
    image = form(data)
    with corvalt.open(image) as f, corvalt.open(generated / "rich.pqd") as on_disk:
        assert f.path == "<memory>" and f.records == on_disk.records
        np.testing.assert_array_equal(f.observations[0].channels[1].series[1].values(),
                                      on_disk.observations[0].channels[1].series[1].values())


def test_open_takes_a_binary_file_object(generated):
    path = generated / "rich.pqd"
    with open(path, "rb") as stream, corvalt.open(stream) as f:
        assert f.path == str(path) and len(f.observations) == 2
    with corvalt.open(io.BytesIO(path.read_bytes())) as f:
        assert f.path == "<stream>" and len(f.records) == 5


def test_a_text_file_object_is_refused(generated):
    with open(generated / "fixtures.json") as stream:
        with pytest.raises(TypeError, match="binary mode"):
            corvalt.open(stream)


@pytest.mark.parametrize("data, reason", [
    (b"", "not a PQDIF file"),
    (b"this is a text file, not a recording\n" * 4, "not a PQDIF file"),
])
def test_a_bad_image_is_an_open_error(data, reason):
    with pytest.raises(corvalt.OpenError, match=reason) as caught:
        corvalt.open(data)
    assert caught.value.path == "<memory>"


def test_an_image_whose_chain_breaks_opens_partially(generated):
    data = (generated / "broken_chain.pqd").read_bytes()
    with pytest.raises(corvalt.OpenError, match="breaks after 3 records"):
        corvalt.open(data)
    with corvalt.open(data, partial=True) as f:
        assert not f.complete and len(f.records) == 3


def test_the_image_is_kept_as_long_as_its_file(generated):
    import gc

    image = bytearray((generated / "rich.pqd").read_bytes())
    f = corvalt.open(memoryview(image))
    with pytest.raises(BufferError):
        image.extend(b"x")  # pinned while the file reads it
    series = f.observations[0].channels[1].series[1]
    del f
    gc.collect()
    assert series.values().size == 4
    del series
    gc.collect()
    image.extend(b"x")


def test_staged_package_imports_its_extension(generated):
    staged = os.environ.get("CORVALT_STAGED_PACKAGE")
    if not staged:
        pytest.skip("CORVALT_STAGED_PACKAGE is not set (ctest sets it)")
    script = ("import corvalt, corvalt._corvalt_native as n, sys\n"
              "f = corvalt.open(sys.argv[1])\n"
              "print(corvalt.__file__, n.__file__, len(f.records))\n")
    env = {k: v for k, v in os.environ.items() if k != "CORVALT_LIBRARY"}
    env["PYTHONPATH"] = staged
    done = subprocess.run([sys.executable, "-c", script, str(generated / "rich.pqd")],
                          env=env, capture_output=True, text=True, check=True,
                          cwd=generated)
    package, extension, records = done.stdout.split()
    assert pathlib.Path(package).parent == pathlib.Path(staged) / "corvalt"
    assert pathlib.Path(extension).parent == pathlib.Path(staged) / "corvalt"
    assert records == "5"


def test_a_strided_image_is_an_open_error():
    image = memoryview(bytes(range(64)) * 4)[::2]
    with pytest.raises(corvalt.OpenError, match="contiguous"):
        corvalt.open(image)


def test_library_version_names_the_project_version():
    root = pathlib.Path(__file__).resolve().parents[2]
    version = re.search(r"project\(corvalt VERSION ([0-9.]+)",
                        (root / "CMakeLists.txt").read_text()).group(1)
    assert corvalt.library_version() == f"corvalt {version}"


def test_the_hosts_cap_on_decoded_bytes_holds(sample, monkeypatch):
    # Room for the container's body only: the observation's load fails as
    # a damaged body's does; without the cap it reads.
    container = int.from_bytes(sample.read_bytes()[36:40], "little")
    monkeypatch.setenv("CORVALT_MAX_DECODED_BYTES", str(container))
    with corvalt.open(sample) as f:
        with pytest.raises(corvalt.ObservationError, match="body cannot be read"):
            f.observations[0]
    monkeypatch.delenv("CORVALT_MAX_DECODED_BYTES")
    with corvalt.open(sample) as f:
        assert f.observations[0].channels
