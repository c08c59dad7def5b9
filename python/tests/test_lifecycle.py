"""Closing files and releasing observations: by context managers, by
close() and by the garbage collector, observations always before the
file's handle, and nothing left behind when a call raises."""

import ctypes
import gc
import weakref

import numpy as np
import pytest

import corvalt

RELEASE = "pqdif_release_observation"
DESTROY = "pqdif_destroy"


def test_with_block_closes_the_file_and_its_observations(generated):
    with corvalt.open(generated / "rich.pqd") as f:
        observation = f.observation(3)
        series = observation.channels[0].series[1]
        unread = f.observation(4)  # channels not read before the close
        assert not f.closed and not observation.released
    assert f.closed
    assert observation.released and unread.released
    with pytest.raises(corvalt.ClosedError, match="the file is closed"):
        series.values()
    with pytest.raises(corvalt.ClosedError):
        unread.channels
    with pytest.raises(corvalt.ClosedError):
        f.observation(3)
    with pytest.raises(corvalt.ClosedError):
        list(f.observations())
    f.close()  # a second close is harmless


def test_with_block_closes_the_file_when_the_body_raises(generated):
    with pytest.raises(RuntimeError):
        with corvalt.open(generated / "rich.pqd") as f:
            observation = f.observation(3)
            raise RuntimeError("stop")
    assert f.closed and observation.released


def test_close_releases_every_live_observation_before_the_handle(generated, record_calls):
    f = corvalt.open(generated / "rich.pqd")
    calls = record_calls(f)
    kept = [f.observation(3), f.observation(4), f.observation(3)]
    f.close()
    assert calls.names(RELEASE, DESTROY) == [RELEASE] * len(kept) + [DESTROY]
    assert all(observation.released for observation in kept)


def test_released_observation_refuses_queries(generated, record_calls):
    with corvalt.open(generated / "rich.pqd") as f:
        calls = record_calls(f)
        with f.observation(3) as observation:
            series = observation.channels[0].series[0]
        assert observation.released and not f.closed
        with pytest.raises(corvalt.ClosedError, match="it was released"):
            series.values()
        observation.release()  # idempotent
        assert calls.names(RELEASE) == [RELEASE]
        assert f.live_observations == 0


def test_observation_keeps_its_file_open_until_it_goes(generated, record_calls):
    f = corvalt.open(generated / "rich.pqd")
    calls = record_calls(f)
    observation = f.observation(3)
    file_ref = weakref.ref(f)
    del f
    gc.collect()
    assert file_ref() is not None and not observation.released
    assert observation.channels[1].series[1].values().size > 0
    del observation
    gc.collect()
    assert file_ref() is None
    assert calls.names(RELEASE, DESTROY) == [RELEASE, DESTROY]


def test_a_series_alone_keeps_its_observation_live(generated, record_calls):
    f = corvalt.open(generated / "rich.pqd")
    calls = record_calls(f)
    series = f.observation(3).channels[0].series[1]
    gc.collect()
    assert calls.names(RELEASE) == []
    assert series.values().size == 4
    del f, series
    gc.collect()
    assert calls.names(RELEASE, DESTROY) == [RELEASE, DESTROY]


def test_dropping_an_observation_releases_it_at_once(generated, record_calls):
    with corvalt.open(generated / "rich.pqd") as f:
        calls = record_calls(f)
        for observation in f.observations():
            observation.channels  # channels and series do not point back
        del observation
        # No collection run: reference counting alone releases them.
        assert calls.names(RELEASE) == [RELEASE, RELEASE]
        assert f.live_observations == 0


def make_cycle(f, observation):
    f.partner = observation
    observation.partner = f


def make_cycle_through_series(f, observation):
    series = observation.channels[0].series[0]
    series.partner = f
    f.partner = series


@pytest.mark.parametrize("link", [make_cycle, make_cycle_through_series])
def test_collector_releases_observations_in_a_cycle_before_the_file(
        generated, record_calls, link):
    f = corvalt.open(generated / "rich.pqd")
    calls = record_calls(f)
    link(f, f.observation(3))
    gc.collect()
    assert calls.names(RELEASE) == []  # still reachable through f
    del f
    gc.collect()
    assert calls.names(RELEASE, DESTROY) == [RELEASE, DESTROY]


def test_failed_request_leaves_no_observation_behind(generated, record_calls):
    with corvalt.open(generated / "bad_start.pqd") as f:
        calls = record_calls(f)
        with pytest.raises(corvalt.ObservationError):
            f.observation(3)
        assert f.live_observations == 0
        assert calls.names(RELEASE) == [RELEASE]


def test_failed_open_destroys_its_handle(generated, monkeypatch):
    destroyed = []
    original = corvalt._handle.HandleState.close

    def close(state):
        destroyed.append(state.handle)
        original(state)

    monkeypatch.setattr(corvalt._handle.HandleState, "close", close)
    with pytest.raises(corvalt.OpenError):
        corvalt.open(generated / "broken_chain.pqd")
    assert len(destroyed) == 1 and destroyed[0] is not None


def test_array_is_freed_when_copying_it_fails(generated, record_calls, monkeypatch):
    with corvalt.open(generated / "rich.pqd") as f:
        calls = record_calls(f)
        series = f.observation(3).channels[0].series[1]

        def failing_as_array(*arguments, **keywords):
            raise MemoryError("no room for the copy")

        monkeypatch.setattr(np.ctypeslib, "as_array", failing_as_array)
        with pytest.raises(MemoryError):
            series.values()
        freed = [arguments[0] for name, arguments, _ in calls.calls
                 if name == "pqdif_free_double_array"]
        assert len(freed) == 1 and bool(freed[0])  # the library's array, not null


def test_every_array_handed_out_is_freed(generated, record_calls):
    with corvalt.open(generated / "rich.pqd") as f:
        calls = record_calls(f)
        for observation in f.observations():
            for channel in observation.channels:
                for series in channel.series:
                    series.values()
        handed_out = [ctypes_address(arguments[4]._obj) for name, arguments, result in calls.calls
                      if name == "pqdif_observation_series_data" and result == 1]
        freed = [ctypes_address(arguments[0]) for name, arguments, _ in calls.calls
                 if name == "pqdif_free_double_array"]
        assert len(handed_out) == 6 and sorted(handed_out) == sorted(freed)


def ctypes_address(pointer):
    return ctypes.cast(pointer, ctypes.c_void_p).value
