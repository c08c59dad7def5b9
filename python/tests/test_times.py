"""Times as datetime64[ns]: observation start and trigger, and each
channel's samples from its time series; odd stored times give None, NaT
or the package's own TimeRangeError, never another exception."""

import datetime

import numpy as np
import pytest

import corvalt

EPOCH = np.datetime64("1899-12-30T00:00:00", "ns")


def ns(seconds):
    return np.timedelta64(int(round(seconds * 1e9)), "ns")


def test_start_and_trigger_as_datetime64(generated, manifest):
    stored = manifest["rich.pqd"]["observations"][0]
    with corvalt.open(generated / "rich.pqd") as f:
        observation = f.observations[0]
        assert observation.start_time == EPOCH + np.timedelta64(stored["day"], "D") + ns(
            stored["seconds"])
        assert observation.start_time.dtype == np.dtype("datetime64[ns]")
        t = stored["trigger"]
        assert observation.trigger.time64 == EPOCH + np.timedelta64(t["day"], "D") + ns(
            t["seconds"])


def test_channel_times_are_start_plus_seconds(generated, manifest):
    stored = manifest["rich.pqd"]["observations"][0]
    with corvalt.open(generated / "rich.pqd") as f:
        observation = f.observations[0]
        for channel, planned in zip(observation.channels, stored["channels"]):
            times = channel.times()
            assert times.dtype == np.dtype("datetime64[ns]")
            expected = observation.start_time + np.array(
                [ns(s) for s in planned["series"][0]["stored"]])
            np.testing.assert_array_equal(times, expected)
            assert channel.time_series is channel.series[0]


def test_the_epoch_is_configurable(generated):
    with corvalt.open(generated / "rich.pqd") as default, \
            corvalt.open(generated / "rich.pqd", epoch=datetime.datetime(1900, 1, 1)) as f:
        shift = f.observations[0].channels[0].times() - \
            default.observations[0].channels[0].times()
        assert set(shift.tolist()) == {np.timedelta64(2, "D").astype("timedelta64[ns]")}


def test_waveform_times_keep_sub_microsecond_steps(sample):
    with corvalt.open(sample) as f:
        times = f.observations[0].channels[0].times()
        # 6400 samples per second: 156.25 microseconds apart, to the nanosecond.
        steps = np.diff(times).astype(np.int64)
        assert set(steps.tolist()) <= {156250}
        assert str(times[0]) == "2024-03-14T09:26:53.120000000"


def test_a_channel_without_time_series_says_so(generated):
    with corvalt.open(generated / "plain.pqd") as f:
        channel = f.observations[0].channels[0]
        assert channel.time_series is None
        with pytest.raises(corvalt.SeriesError, match="no time series"):
            channel.times()


def test_start_that_is_not_a_number(generated):
    with corvalt.open(generated / "odd_times.pqd") as f:
        observation = f.observations[0]
        assert observation.start_datetime is None
        assert np.isnat(observation.start_time)
        assert observation.trigger.time_datetime is None and np.isnat(observation.trigger.time64)
        with pytest.raises(corvalt.TimeRangeError, match="not a number"):
            observation.channels[0].times()


def test_start_past_any_calendar(generated):
    with corvalt.open(generated / "odd_times.pqd") as f:
        observation = f.observations[1]
        assert observation.start_datetime is None
        assert observation.trigger.time_datetime is None
        for read in (lambda: observation.start_time, lambda: observation.trigger.time64,
                     observation.channels[0].times):
            with pytest.raises(corvalt.TimeRangeError) as caught:
                read()
            assert isinstance(caught.value, corvalt.CorvaltError)


def test_sample_times_nan_and_out_of_range(generated):
    with corvalt.open(generated / "odd_times.pqd") as f:
        series = f.observations[2].channels[0].series[0]
        with pytest.raises(corvalt.TimeRangeError, match="series 0 of channel 0"):
            series.times()


def test_nan_sample_time_is_nat(tmp_path):
    from corvalt import _times

    times = _times.offsets_to_datetime64(0, np.array([0.0, np.nan, 1.5]),
                                         _times.NS_PER_SECOND, "t")
    assert times[0] == np.datetime64(0, "ns") and np.isnat(times[1])
    assert times[2] == np.datetime64(1_500_000_000, "ns")


def test_stored_seconds_are_rounded_to_the_nearest_nanosecond():
    from fractions import Fraction

    from corvalt import _times

    # Seconds such as 3600.0001 are stored just below their decimal value:
    # cut, not rounded, they would come out a nanosecond early.
    epoch = datetime.datetime(1899, 12, 30)
    base = _times.epoch_ns(epoch)
    for k in range(1, 400):
        seconds = 3600 + 0.0001 * k
        assert _times.stored_to_ns(0, seconds, epoch) - base == round(Fraction(seconds) * 10**9)
