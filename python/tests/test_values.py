"""What the package reads equals what the C interface reports, query by
query, and what the generator stored."""

import datetime
import itertools
import sys

import numpy as np
import pytest

import corvalt

GENERATED = ["rich.pqd", "plain.pqd", "no_values.pqd", "no_data_source.pqd",
             "undecodable.pqd", "odd_times.pqd", "day-00.pqd",
             "bad_start.pqd", "broken_chain.pqd"]
FILES = [f"generated/{name}" for name in GENERATED] + ["sample", "real"]


def resolve(request, which):
    kind, _, name = which.partition("/")
    if kind == "generated":
        return request.getfixturevalue("generated") / name
    if kind == "sample":
        return request.getfixturevalue("sample")
    return request.getfixturevalue("real_recording")


@pytest.fixture(params=FILES)
def any_file(request):
    return resolve(request, request.param)


def same_doubles(actual, expected):
    """Bit for bit, so NaN, infinities and -0.0 count too."""
    expected = np.asarray(expected, dtype=np.float64)
    return (actual.dtype == np.float64 and actual.shape == expected.shape
            and np.array_equal(actual.view(np.uint64), expected.view(np.uint64)))


def check_series(series, expected):
    assert (series.units, series.characteristic, series.value_type) == (
        expected["units"], expected["characteristic"], expected["value_type"])
    physical = None if expected["physical_type"] == -1 else expected["physical_type"]
    assert series.physical_type == physical
    assert (series.scale, series.offset) == (expected["scale"], expected["offset"])
    if expected["values"] is None:
        # The C interface gives no array both when nothing is stored and
        # when stored values do not decode; the package tells them apart.
        try:
            assert series.values().size == 0
        except corvalt.SeriesError:
            pass
    else:
        assert same_doubles(series.values(), expected["values"])


def check_channels(observation, expected_channels):
    assert len(observation.channels) == len(expected_channels)
    for channel, expected in zip(observation.channels, expected_channels):
        if expected is None:
            with pytest.raises(corvalt.ChannelError):
                channel.name
            continue
        assert (channel.name, channel.phase_id, channel.quantity_type,
                channel.quantity_measured, channel.frequency, channel.group_id) == (
            expected["name"], expected["phase_id"], expected["quantity_type"],
            expected["quantity_measured"], expected["frequency"], expected["group_id"])
        assert len(channel.series) == len(expected["series"])
        for series, expected_series in zip(channel.series, expected["series"]):
            if expected_series is None:
                with pytest.raises(corvalt.SeriesError):
                    series.units
                continue
            check_series(series, expected_series)


def test_every_query_matches_the_c_interface(any_file, c_library):
    expected = c_library.read_file(any_file)
    with corvalt.open(any_file, partial=True) as f:
        assert f.complete == expected["complete"]
        assert [(r.kind, r.tag) for r in f.records] == expected["records"]
        assert [r.index for r in f.records] == list(range(len(expected["records"])))
        for index, expected_observation in expected["observations"].items():
            if expected_observation is None:
                with pytest.raises(corvalt.ObservationError):
                    f.observation_at_record(index)
                continue
            with f.observation_at_record(index) as observation:
                assert observation.record_index == index
                assert observation.name == expected_observation["name"]
                assert same_doubles(np.array([observation.start]),
                                    [expected_observation["start"]])
                trigger = observation.trigger
                if expected_observation["trigger"] is None:
                    assert trigger is None
                else:
                    method, time = expected_observation["trigger"]
                    assert trigger.method == method
                    assert same_doubles(np.array([trigger.time]), [time])
                check_channels(observation, expected_observation["channels"])
        assert f.live_observations == 0


# Files whose chain is whole and whose observations can all be requested.
@pytest.mark.parametrize("which", [name for name in FILES if not name.endswith(
    ("bad_start.pqd", "broken_chain.pqd"))])
def test_observations_yields_every_observation_record(request, which, c_library):
    path = resolve(request, which)
    expected = c_library.read_file(path)
    with corvalt.open(path) as f:
        observations = list(f.observations)
        assert [o.record_index for o in observations] == list(expected["observations"])
        assert [o.index for o in observations] == list(range(len(observations)))


def expected_values(stored):
    """What decoding should give: scale and offset applied when the storage
    method says so (no transducer ratio in generated files)."""
    values = np.asarray(stored["stored"], dtype=np.float64)
    if stored["method"] & 2:
        scale = 1.0 if stored["scale"] is None else stored["scale"]
        offset = 0.0 if stored["offset"] is None else stored["offset"]
        values = values * scale + offset
    return values


@pytest.mark.parametrize("name", ["rich.pqd", "plain.pqd", "mixed_timing.pqd"])
def test_reads_back_what_the_generator_stored(generated, manifest, name):
    described = manifest[name]
    with corvalt.open(generated / name) as f:
        assert len(f.records) == described["records"]
        observations = list(f.observations)
        assert len(observations) == len(described["observations"])
        for observation, stored in zip(observations, described["observations"]):
            assert observation.record_index == stored["record"]
            assert observation.name == stored["name"]
            assert observation.start == stored["day"] + stored["seconds"] / 86400.0
            if stored["trigger"] is None:
                assert observation.trigger is None
            else:
                t = stored["trigger"]
                assert (observation.trigger.method, observation.trigger.time) == (
                    t["method"], t["day"] + t["seconds"] / 86400.0)
            assert len(observation.channels) == len(stored["channels"])
            for channel, stored_channel in zip(observation.channels, stored["channels"]):
                assert (channel.name, channel.phase_id, channel.quantity_measured,
                        channel.frequency, channel.group_id) == (
                    stored_channel["name"], stored_channel["phase_id"],
                    stored_channel["quantity_measured"], stored_channel["frequency"],
                    stored_channel["group_id"])
                assert len(channel.series) == len(stored_channel["series"])
                for series, stored_series in zip(channel.series, stored_channel["series"]):
                    # A series that stores no values has no physical type.
                    physical_type = (stored_series["physical_type"] if stored_series["stored"]
                                     else None)
                    assert (series.units, series.value_type, series.characteristic,
                            series.physical_type) == (
                        stored_series["units"], stored_series["value_type"],
                        stored_series["characteristic"], physical_type)
                    assert series.scale == (1.0 if stored_series["scale"] is None
                                            else stored_series["scale"])
                    assert series.offset == (0.0 if stored_series["offset"] is None
                                             else stored_series["offset"])
                    assert same_doubles(series.values(), expected_values(stored_series))


def test_values_are_a_fresh_array_each_call(generated):
    with corvalt.open(generated / "plain.pqd") as f:
        series = f.observations[0].channels[0].series[0]
        first, second = series.values(), series.values()
        first[:] = -1.0
        assert not np.shares_memory(first, second)
        assert first.flags.writeable and first.flags.c_contiguous
        # The decoder's array itself, owned by the NumPy array alone.
        holders = sys.getrefcount(first.base) - 1  # less getrefcount's own
        assert type(first.base).__name__ == "PyCapsule" and holders == 1
        assert np.all(second != -1.0)


def test_values_several_series_show_are_read_only_views_of_one_array(generated):
    with corvalt.open(generated / "hostile" / "hostile-shared-series.pqd") as f:
        observation = f.observations[0]
        series = observation.channels[0].series
        arrays = [s.values() for s in series]  # the first holds them, 99 share it
        assert len(arrays) == 100 and arrays[0].size == 1 << 16 and np.all(arrays[0] == 7.0)
        assert all(np.shares_memory(arrays[0], a) for a in arrays[1:])
        assert not any(a.flags.writeable for a in arrays)
        with pytest.raises(ValueError):
            arrays[1][0] = 1.0
        with pytest.raises(ValueError):
            arrays[1].flags.writeable = True
        observation.release()
        # The arrays outlive the observation; a new request does not.
        assert arrays[-1][-1] == 7.0
        with pytest.raises(corvalt.ClosedError, match="it was released"):
            series[1].values()


def test_only_values_that_several_series_show_are_shared(sample, c_library):
    expected = c_library.read_file(sample)
    with corvalt.open(sample) as f:
        observation = f.observations[0]
        stored = expected["observations"][observation.record_index]["channels"]
        arrays = {(c.index, s.index): s.values()
                  for c in observation.channels for s in c.series}
        for (c, s), values in arrays.items():
            assert same_doubles(values, stored[c]["series"][s]["values"])
        # Channel 0's time series, which every other channel shares.
        shared = sorted(key for key, values in arrays.items() if not values.flags.writeable)
        assert shared == [(c, 0) for c in range(len(observation.channels))]
        assert all(np.shares_memory(arrays[(0, 0)], arrays[key]) for key in shared)
        own = [values for values in arrays.values() if values.flags.writeable]
        assert len(own) == len(arrays) - len(shared)
        assert not any(np.shares_memory(a, b) for a, b in itertools.combinations(own, 2))
        again = observation.channels[1].series[1].values()
        assert again.flags.writeable and not np.shares_memory(again, arrays[(1, 1)])


EPOCHS = [
    pytest.param(None, datetime.datetime(1899, 12, 30), id="default"),
    pytest.param(datetime.datetime(1900, 1, 1), datetime.datetime(1900, 1, 1), id="1900"),
    pytest.param(datetime.datetime(1970, 1, 1, tzinfo=datetime.timezone.utc),
                 datetime.datetime(1970, 1, 1, tzinfo=datetime.timezone.utc), id="aware"),
]


@pytest.mark.parametrize("epoch, counted_from", EPOCHS)
def test_times_as_datetimes_count_days_from_the_epoch(generated, manifest, epoch, counted_from):
    stored = manifest["rich.pqd"]["observations"][0]
    options = {} if epoch is None else {"epoch": epoch}
    with corvalt.open(generated / "rich.pqd", **options) as f:
        observation = f.observation_at_record(stored["record"])
        assert observation.start_datetime == counted_from + datetime.timedelta(
            days=stored["day"], seconds=stored["seconds"])
        t = stored["trigger"]
        assert observation.trigger.time_datetime == counted_from + datetime.timedelta(
            days=t["day"], seconds=t["seconds"])


def test_epoch_must_be_a_datetime(generated):
    with pytest.raises(TypeError):
        corvalt.open(generated / "rich.pqd", epoch=datetime.date(1900, 1, 1))


def test_the_real_recordings_empty_series_read_as_empty_arrays(real_recording, c_library):
    expected = c_library.read_file(real_recording)
    empty = decoded = 0
    with corvalt.open(real_recording) as f:
        for observation in f.observations:
            stored = expected["observations"][observation.record_index]
            for channel, expected_channel in zip(observation.channels, stored["channels"]):
                for series, expected_series in zip(channel.series, expected_channel["series"]):
                    values = series.values()  # never raises on this file
                    if expected_series["values"] is None:
                        assert values.size == 0
                        empty += 1
                    else:
                        assert same_doubles(values, expected_series["values"])
                        decoded += 1
    assert (empty, decoded) == (1876, 1240)


def test_a_name_shared_by_many_channels_is_read_and_kept_once(generated):
    with corvalt.open(generated / "shared_name.pqd") as f:
        channels = f.observations[0].channels
        names = [channel.name for channel in channels]
        assert len(names) == 400 and len(names[0]) >= 200000
        assert names[0].startswith("shared long channel name")
        assert all(name is names[0] for name in names)
        assert [channel.series[0].values()[0] for channel in channels] == list(range(400))
