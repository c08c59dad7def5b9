"""A file that lost data says so: File.complete is False and File.problems
lists each loss by record, as far as the file was read."""

import re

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
