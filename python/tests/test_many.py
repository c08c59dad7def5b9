"""Many files on the pool: results in the order of the paths, each file read
as it reads alone, on several threads at once, errors at their turn."""

import threading

import numpy as np
import pytest

import corvalt

NAMES = ["rich.pqd", "plain.pqd", "no_values.pqd", "day-00.pqd", "undecodable.pqd"]


def every_value(f):
    """Every series' values of the file, by position, with the thread that
    read them."""
    out = []
    for observation in f.observations:
        for channel in observation.channels:
            for series in channel.series:
                try:
                    out.append(series.values())
                except corvalt.SeriesError as why:
                    out.append(str(why))
    return str(f.path), out, threading.get_ident()


def same(a, b):
    if isinstance(a, str) or isinstance(b, str):
        return a == b
    return a.dtype == b.dtype and np.array_equal(a.view(np.uint64), b.view(np.uint64))


def test_results_come_in_the_order_of_the_paths_as_read_alone(generated, sample):
    paths = [generated / name for name in NAMES] * 4 + [sample]
    serial = [every_value(corvalt.open(p)) for p in paths]
    for jobs in (1, 3, 8, None):
        pooled = corvalt.map_files(every_value, paths, jobs=jobs)
        assert [p for p, _, _ in pooled] == [str(p) for p in paths]
        for (_, values, _), (_, expected, _) in zip(pooled, serial):
            assert len(values) == len(expected)
            assert all(same(a, b) for a, b in zip(values, expected))


def test_files_are_read_on_several_threads_and_closed_after(generated):
    paths = [generated / name for name in NAMES] * 4
    opened = []

    def keep(f):
        opened.append(f)
        return every_value(f)[2]

    threads = corvalt.map_files(keep, paths, jobs=4)
    assert len(set(threads)) > 1
    assert all(f.closed for f in opened)


def test_an_error_comes_at_its_turn(generated, tmp_path):
    missing = tmp_path / "missing.pqd"
    paths = [generated / "rich.pqd", missing, generated / "plain.pqd"]
    for jobs in (1, 3):
        with pytest.raises(corvalt.OpenError):
            corvalt.map_files(every_value, paths, jobs=jobs)
    with pytest.raises(ValueError):
        corvalt.map_files(every_value, paths, jobs=0)
    assert corvalt.map_files(every_value, [], jobs=2) == []
    assert corvalt.available_cores() >= 1
