"""A file that lost data says so: File.complete is False and File.problems
lists each loss by record, as far as the file was read."""

import re
import struct

import pytest

import corvalt
from corvalt import Problem


def read_everything(f):
    """Requests every observation and reads every series' values, as far
    as they can be read."""
    for record in f.records:
        if record.kind != "tagRecObservation":
            continue
        try:
            with f.observation_at_record(record.index) as observation:
                for channel in observation.channels:
                    for series in channel.series:
                        series.values()
        except corvalt.CorvaltError:
            pass


def test_a_whole_file_is_complete_before_and_after_reading(generated):
    with corvalt.open(generated / "rich.pqd") as f:
        assert f.complete is True and f.problems == []
        read_everything(f)
        assert f.complete is True and f.problems == []


def test_a_file_cut_short_names_the_record_and_the_bytes_present(generated, tmp_path):
    data = (generated / "rich.pqd").read_bytes()
    path = tmp_path / "cut.pqd"
    path.write_bytes(data[:-8])
    with corvalt.open(path) as f:  # the chain is whole: no partial needed
        assert f.complete is False
        [problem] = f.problems
        assert problem.record == 4
        found = re.fullmatch(r"the body runs past the end of the file "
                             r"\((\d+) of (\d+) bytes present\)", problem.text)
        assert found, problem.text
        assert int(found[2]) - int(found[1]) == 8
        assert str(problem) == f"record 4: {problem.text}"


def test_a_damaged_body_shows_once_it_was_read(generated):
    with corvalt.open(generated / "cut_body.pqd") as f:
        # The walk reads headers only; the body is read with its observation.
        assert f.complete is True and f.problems == []
        read_everything(f)
        assert f.complete is False
        [problem] = f.problems
        assert problem.record == 4
        assert problem.text.startswith("the body does not inflate to its end ("), problem.text
        seen = f.problems
    # What was read before close stays reported.
    assert f.closed and f.complete is False and f.problems == seen


def test_a_broken_chain_is_a_problem_of_the_file(generated):
    path = generated / "broken_chain.pqd"
    with corvalt.open(path, partial=True) as f:
        link = path.stat().st_size + 4096
        assert f.complete is False
        assert f.problems == [Problem(None, f"record chain broken at record 3: record 2 "
                                            f"links to offset {link}, where no record "
                                            "header lies")]
        assert str(f.problems[0]) == f.problems[0].text


@pytest.mark.parametrize("name", ["no_values.pqd", "undecodable.pqd"])
def test_series_without_decodable_values_cost_the_file_nothing(generated, name):
    with corvalt.open(generated / name) as f:
        read_everything(f)
        assert f.complete is True and f.problems == []


def _sample_headers(data):
    """Offsets of the sample's record headers along the chain."""
    offsets = [0]
    while True:
        (link,) = struct.unpack_from("<I", data, offsets[-1] + 40)
        if link == 0:
            return offsets
        offsets.append(link)


def _negative_body_size(data, headers):
    struct.pack_into("<i", data, headers[4] + 36, -1)


def _link_of_0(data, headers):
    struct.pack_into("<I", data, headers[3] + 40, 0)


def _changed_body_byte(data, headers):
    data[headers[3] + 64 + 700] ^= 1


@pytest.mark.parametrize("damage, text", [
    (_negative_body_size, "record 4: the body size -1 is negative"),
    (_link_of_0, "a record signature at offset 4112 lies after the end of the record chain"),
    (_changed_body_byte, "record 3: the stored checksum matches neither"),
])
def test_values_lost_without_breaking_the_walk_are_reported(sample, tmp_path, damage, text):
    data = bytearray(sample.read_bytes())
    headers = _sample_headers(data)
    assert len(headers) == 5
    damage(data, headers)
    path = tmp_path / "damaged.pqd"
    path.write_bytes(bytes(data))
    with corvalt.open(path) as f:
        read_everything(f)
        assert f.complete is False
        assert any(str(problem).startswith(text) for problem in f.problems), f.problems
