"""corvalt.dask over an archive of a dozen daily files: the same frame on
worker processes of a dask.distributed LocalCluster as read file by file,
with the metadata known before any value is read."""

import glob

import numpy as np
import pytest

import corvalt

dask = pytest.importorskip("dask")
pd = pytest.importorskip("pandas")
import corvalt.dask as cdask  # noqa: E402


@pytest.fixture(scope="module")
def archive(generated):
    paths = sorted(glob.glob(str(generated / "day-*.pqd")))
    assert len(paths) == 12
    return paths


def sequential(paths, channels=None, value_types=None):
    """The archive read file by file with the package alone."""
    frames = []
    for path in paths:
        with corvalt.open(path) as f:
            trend = f.observations[0]
            frame = trend.to_dataframe()
            frame.columns = [f"{c} {v} [V]" for c, v in frame.columns]
            keep = [c for c in frame.columns
                    if (channels is None or c.split()[0] in channels)
                    and (value_types is None or c.split()[1] in value_types)]
            frames.append(frame[keep])
    return pd.concat(frames)


def labels(paths):
    with corvalt.open(paths[0]) as f:
        return [s.value_type.label for s in f.observations[0].channels[0].series[1:]]


@pytest.fixture(scope="module")
def cluster():
    distributed = pytest.importorskip("distributed")
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None, silence_logs=40) as cluster, \
            distributed.Client(cluster) as client:
        yield client


def test_trends_on_worker_processes_equal_the_sequential_read(archive, cluster):
    low, mean, high = labels(archive)
    frame = cdask.read_trends(archive, value_types=[mean, high])
    assert frame.npartitions == len(archive)
    assert list(frame.columns) == [f"Va {mean} [V]", f"Va {high} [V]", f"Vb {mean} [V]",
                                   f"Vb {high} [V]"]
    workers = cluster.run(lambda: __import__("os").getpid())
    assert len(set(workers.values())) == 2
    computed = cluster.compute(frame).result()
    expected = sequential(archive, value_types=[mean, high])
    pd.testing.assert_frame_equal(computed, expected, check_freq=False)
    assert computed.index.is_monotonic_increasing and len(computed) == 12 * 144


def test_event_index_across_files_on_the_cluster(archive, cluster):
    events = cluster.compute(cdask.event_index(archive)).result()
    assert list(events["file"]) == archive
    assert set(events["name"]) == {"sag"} and set(events["samples"]) == {32}
    with corvalt.open(archive[5]) as f:
        event = f.observations[1]
        row = events.iloc[5]
        assert (row["observation"], row["record"]) == (event.index, event.record_index)
        assert row["start"] == event.start_time and row["trigger"] == event.trigger.time64


def test_metadata_and_divisions_are_known_without_reading_values(archive, monkeypatch):
    def no_values(*args):
        raise AssertionError("values were read")

    # The partitions' values come through the timeline; the columns and
    # divisions from descriptions and time series.
    monkeypatch.setattr(corvalt._reader, "timeline", no_values)
    with dask.config.set(scheduler="sync"):
        frame = cdask.read_trends(archive, channels=["Vb"])
        assert list(frame.columns) == [f"Vb {label} [V]" for label in labels(archive)]
        assert (frame.dtypes == np.float64).all()
        assert frame.known_divisions and len(frame.divisions) == len(archive) + 1
        with pytest.raises(AssertionError, match="values were read"):
            frame.compute()


def test_a_month_given_out_of_order_resamples_by_day(month):
    shuffled = month[1::2] + month[::2]
    with dask.config.set(scheduler="sync"):
        frame = cdask.read_trends(shuffled, channels=["Va RMS"], value_types=["AVG"])
        assert frame.known_divisions
        assert frame.divisions[0] == pd.Timestamp("2022-09-21")
        assert frame.divisions[-1] == pd.Timestamp("2022-10-20 23:50")
        daily = frame.resample("1D").mean().compute()
        one_day = frame.loc["2022-09-23"].compute()
        joined = frame.join(cdask.read_trends(month, channels=["Vb RMS"],
                                              value_types=["AVG"])).compute()
    assert len(daily) == 30
    # A day's ten-minute averages: 230 + day / 8 + k / 1024 for k < 144.
    expected = [230 + day / 8 + 143 / 2048 for day in range(30)]
    np.testing.assert_allclose(daily["Va RMS AVG [V]"].to_numpy(), expected, rtol=0, atol=1e-9)
    assert len(one_day) == 144 and one_day.index[0] == pd.Timestamp("2022-09-23")
    assert list(joined.columns) == ["Va RMS AVG [V]", "Vb RMS AVG [V]"] and len(joined) == 30 * 144
    np.testing.assert_array_equal(joined["Vb RMS AVG [V]"] - joined["Va RMS AVG [V]"], 1.0)


def test_overlapping_files_leave_the_divisions_unknown(archive):
    frame = cdask.read_trends([archive[0], archive[0]])
    assert not frame.known_divisions
    assert len(frame.compute()) == 2 * 144


def test_selection_by_channel(archive):
    with dask.config.set(scheduler="sync"):
        frame = cdask.read_trends(archive[:3], channels=["Va"]).compute()
    pd.testing.assert_frame_equal(frame, sequential(archive[:3], channels=["Va"]),
                                  check_freq=False)


def test_files_without_a_column_give_nan_there(archive, generated):
    with dask.config.set(scheduler="sync"):
        frame = cdask.read_trends([archive[0], generated / "rich.pqd"]).compute()
    assert len(frame) == 144 and not frame.isna().any().any()
    assert cdask.read_trend_file(generated / "rich.pqd", ["Va x"]).shape == (0, 1)


def test_an_empty_archive_is_refused():
    with pytest.raises(ValueError):
        cdask.read_trends([])


def test_event_index_carries_the_characteristics(archive):
    with dask.config.set(scheduler="sync"):
        events = cdask.event_index(archive[:3]).compute()
    assert list(events["magnitude"]) == [0.5 + 0.01 * day for day in range(3)]
    assert list(events["duration"]) == [0.02 * (1 + day) for day in range(3)]
