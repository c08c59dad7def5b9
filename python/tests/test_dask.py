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
            frame.columns = [f"{c}/{v}" for c, v in frame.columns]
            keep = [c for c in frame.columns
                    if (channels is None or c.split("/")[0] in channels)
                    and (value_types is None or c.split("/")[1] in value_types)]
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
    assert list(frame.columns) == [f"Va/{mean}", f"Va/{high}", f"Vb/{mean}", f"Vb/{high}"]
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


def test_metadata_is_known_without_reading_values(archive, monkeypatch):
    def no_values(series):
        raise AssertionError("values were read")

    monkeypatch.setattr(corvalt.Series, "values", no_values)
    with dask.config.set(scheduler="sync"):
        frame = cdask.read_trends(archive, channels=["Vb"])
        assert list(frame.columns) == [f"Vb/{label}" for label in labels(archive)]
        assert (frame.dtypes == np.float64).all()
        with pytest.raises(AssertionError, match="values were read"):
            frame.compute()


def test_selection_by_channel(archive):
    with dask.config.set(scheduler="sync"):
        frame = cdask.read_trends(archive[:3], channels=["Va"]).compute()
    pd.testing.assert_frame_equal(frame, sequential(archive[:3], channels=["Va"]),
                                  check_freq=False)


def test_files_without_a_column_give_nan_there(archive, generated):
    with dask.config.set(scheduler="sync"):
        frame = cdask.read_trends([archive[0], generated / "rich.pqd"]).compute()
    assert len(frame) == 144 and not frame.isna().any().any()
    assert cdask.read_trend_file(generated / "rich.pqd", ["Va/x"]).shape == (0, 1)


def test_an_empty_archive_is_refused():
    with pytest.raises(ValueError):
        cdask.read_trends([])


def test_event_index_carries_the_characteristics(archive):
    with dask.config.set(scheduler="sync"):
        events = cdask.event_index(archive[:3]).compute()
    assert list(events["magnitude"]) == [0.5 + 0.01 * day for day in range(3)]
    assert list(events["duration"]) == [0.02 * (1 + day) for day in range(3)]
