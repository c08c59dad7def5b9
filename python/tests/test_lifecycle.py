"""Closing files and releasing observations: by context managers, by
close() and by the garbage collector, observations always before the
file's reader, and nothing left behind when a call raises."""

import gc
import weakref

import numpy as np
import pytest

import corvalt
from conftest import run_on_threads


def test_with_block_closes_the_file_and_its_observations(generated):
    with corvalt.open(generated / "rich.pqd") as f:
        observation = f.observation_at_record(3)
        series = observation.channels[0].series[1]
        unread = f.observation_at_record(4)  # channels not read before the close
        assert not f.closed and not observation.released
        assert f.live_observations == 2
    assert f.closed
    assert observation.released and unread.released
    with pytest.raises(corvalt.ClosedError, match="the file is closed"):
        series.values()
    with pytest.raises(corvalt.ClosedError):
        unread.channels
    with pytest.raises(corvalt.ClosedError):
        f.observation_at_record(3)
    with pytest.raises(corvalt.ClosedError):
        list(f.observations)
    f.close()  # a second close is harmless


def test_with_block_closes_the_file_when_the_body_raises(generated):
    with pytest.raises(RuntimeError):
        with corvalt.open(generated / "rich.pqd") as f:
            observation = f.observation_at_record(3)
            raise RuntimeError("stop")
    assert f.closed and observation.released


def test_close_releases_every_live_observation(generated):
    f = corvalt.open(generated / "rich.pqd")
    kept = [f.observation_at_record(3), f.observation_at_record(4), f.observations[0]]
    assert f.live_observations == 3
    f.close()
    assert f.live_observations == 0
    assert all(observation.released for observation in kept)


def test_released_observation_refuses_queries(generated):
    with corvalt.open(generated / "rich.pqd") as f:
        with f.observation_at_record(3) as observation:
            series = observation.channels[0].series[0]
        assert observation.released and not f.closed
        with pytest.raises(corvalt.ClosedError, match="it was released"):
            series.values()
        with pytest.raises(corvalt.ClosedError, match="observation 'rich observation'"):
            series.values()
        observation.release()  # idempotent
        assert f.live_observations == 0


def test_observation_keeps_its_file_open_until_it_goes(generated):
    f = corvalt.open(generated / "rich.pqd")
    observation = f.observation_at_record(3)
    file_ref = weakref.ref(f)
    del f
    gc.collect()
    assert file_ref() is not None and not observation.released
    assert observation.channels[1].series[1].values().size > 0
    del observation
    gc.collect()
    assert file_ref() is None


def test_a_series_alone_keeps_its_observation_live(generated):
    f = corvalt.open(generated / "rich.pqd")
    series = f.observation_at_record(3).channels[0].series[1]
    gc.collect()
    assert f.live_observations == 1
    assert series.values().size == 4
    del series
    assert f.live_observations == 0


def test_dropping_an_observation_releases_it_at_once(generated):
    with corvalt.open(generated / "rich.pqd") as f:
        for observation in f.observations:
            observation.channels  # channels and series do not point back
            assert f.live_observations == 1
        del observation
        # No collection run: reference counting alone releases them.
        assert f.live_observations == 0


def make_cycle(f, observation):
    f.partner = observation
    observation.partner = f


def make_cycle_through_series(f, observation):
    series = observation.channels[0].series[0]
    series.partner = f
    f.partner = series


@pytest.mark.parametrize("link", [make_cycle, make_cycle_through_series])
def test_collector_releases_observations_in_a_cycle(generated, link):
    f = corvalt.open(generated / "rich.pqd")
    native = f._reader
    link(f, f.observation_at_record(3))
    gc.collect()
    assert native.live_count == 1  # still reachable through f
    del f
    gc.collect()
    assert native.live_count == 0 and native.closed


def test_failed_request_leaves_no_observation_behind(generated):
    with corvalt.open(generated / "bad_start.pqd") as f:
        with pytest.raises(corvalt.ObservationError):
            f.observation_at_record(3)
        assert f.live_observations == 0


def test_failed_open_closes_its_reader(generated, monkeypatch):
    from corvalt import _reader

    opened = []
    original = _reader.open_source

    def open_source(source):
        reader = original(source)
        opened.append(reader)
        return reader

    monkeypatch.setattr(_reader, "open_source", open_source)
    with pytest.raises(corvalt.OpenError):
        corvalt.open(generated / "broken_chain.pqd")
    assert len(opened) == 1 and opened[0].closed


def test_arrays_outlive_their_file(generated):
    with corvalt.open(generated / "rich.pqd") as f:
        values = f.observations[0].channels[0].series[1].values()
    del f
    gc.collect()
    np.testing.assert_array_equal(values, [51.0, -99.0, 151.0, -16383.0])


def test_threads_reading_one_file_get_the_same_values(sample):
    with corvalt.open(sample) as f:
        expected = [[s.values() for c in o.channels for s in c.series] for o in f.observations]
        results = []

        def work():
            for _ in range(20):
                results.append([[s.values() for c in o.channels for s in c.series]
                                for o in f.observations])

        assert run_on_threads(work, 6) == [] and len(results) == 120
        for got in results:
            for got_obs, expected_obs in zip(got, expected):
                for a, b in zip(got_obs, expected_obs):
                    np.testing.assert_array_equal(a, b)
        assert f.live_observations == 0
