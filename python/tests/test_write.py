"""corvalt.write: wide frames read back as equal frames, observations of
open files are written as they are, and failures leave no file."""

import os

import numpy as np
import pytest

import corvalt

pd = pytest.importorskip("pandas")


def frames_of(path, **open_options):
    """Every wide frame a file gives (observations that give none left out)."""
    frames = []
    with corvalt.open(path, **open_options) as f:
        for number in range(len(f.observations)):
            try:
                frames.append(f.observations[number].to_dataframe())
            except corvalt.CorvaltError:
                continue
    return frames


def assert_same_frame(got, want):
    assert got.index.equals(want.index)
    assert got.index.name == want.index.name
    assert got.columns.equals(want.columns)
    # Every value bit for bit, NaN where NaN.
    assert np.array_equal(got.to_numpy().view(np.int64), want.to_numpy().view(np.int64))
    assert dict(got.attrs["columns"]) == dict(want.attrs["columns"])
    assert got.attrs["observation"] == want.attrs["observation"]


def round_trip(frames, path, compression="zlib"):
    corvalt.write(path, frames, compression=compression)
    return frames_of(path)


@pytest.mark.parametrize("compression", ["zlib", "none"])
def test_the_samples_frames_read_back_equal(sample, tmp_path, check_tool, compression):
    frames = frames_of(sample)
    assert len(frames) == 2
    written = tmp_path / "frames.pqd"
    back = round_trip(frames, written, compression)
    assert len(back) == len(frames)
    for got, want in zip(back, frames):
        assert_same_frame(got, want)
    check_tool(written)
    with corvalt.open(written) as f:
        assert [o.kind for o in f.observations] == ["waveform", "waveform"]


def test_generated_frames_read_back_equal(generated, tmp_path, check_tool):
    count = 0
    for path in sorted(generated.glob("*.pqd")):
        try:
            frames = frames_of(path, partial=True)
        except corvalt.OpenError:
            continue
        for number, frame in enumerate(frames):
            written = tmp_path / f"{path.stem}-{number}.pqd"
            try:
                back = round_trip([frame], written)
            except corvalt.WriteError as error:
                # A body that deflates further than readers inflate goes
                # uncompressed.
                assert "write it uncompressed" in str(error)
                assert not written.exists()
                back = round_trip([frame], written, "none")
            assert_same_frame(back[0], frame)
            check_tool(written)
            count += 1
    assert count >= 20


def test_the_real_recordings_frames_read_back_equal(real_recording, tmp_path):
    frames = frames_of(real_recording)
    back = round_trip(frames, tmp_path / "recording.pqd")
    assert len(back) == len(frames)
    for got, want in zip(back, frames):
        assert_same_frame(got, want)


def test_observations_are_written_as_they_are(sample, tmp_path, check_tool):
    written = tmp_path / "observations.pqd"
    with corvalt.open(sample) as f:
        corvalt.write(written, list(f.observations)[::-1], compression="none")
        want = [(o.name, o.start, (o.trigger.method, o.trigger.time), o.to_dataframe())
                for o in f.observations][::-1]
    check_tool(written)
    with corvalt.open(written) as g:
        got = [(o.name, o.start, (o.trigger.method, o.trigger.time), o.to_dataframe())
               for o in g.observations]
        # The sample's transducer ratios come along: the currents read alike.
        assert len(g.records) == 5
    for (name, start, trigger, frame), (wname, wstart, wtrigger, wframe) in zip(got, want):
        assert (name, start, trigger) == (wname, wstart, wtrigger)
        assert_same_frame(frame, wframe)


def test_a_frame_made_by_hand_reads_back_under_its_labels(tmp_path):
    index = pd.date_range("2024-03-14 09:00", periods=4, freq="10min", name="time")
    columns = pd.MultiIndex.from_tuples(
        [("Va RMS", "MIN"), ("Va RMS", "MAX"), ("P", "MEAN")], names=["channel", "value_type"])
    frame = pd.DataFrame(np.arange(12, dtype=np.float64).reshape(4, 3) / 8, index=index,
                         columns=columns)
    written = tmp_path / "made.pqd"
    corvalt.write(written, frame)
    (back,) = frames_of(written)
    assert back.index.equals(index)
    assert back.columns.equals(columns)
    assert np.array_equal(back.to_numpy(), frame.to_numpy())
    meta = back.attrs["columns"][("Va RMS", "MIN")]
    assert meta["value_type"] == "ID_SERIES_VALUE_TYPE_MIN"
    assert back.attrs["columns"][("P", "MEAN")]["value_type"] == "ID_SERIES_VALUE_TYPE_VAL"


def test_failures_raise_and_leave_no_file(sample, tmp_path):
    frames = frames_of(sample)
    with pytest.raises(corvalt.WriteError) as raised:
        corvalt.write(tmp_path / "missing" / "x.pqd", frames)
    assert "No such file or directory" in str(raised.value)
    assert raised.value.path == str(tmp_path / "missing" / "x.pqd")
    with pytest.raises(ValueError):
        corvalt.write(tmp_path / "x.pqd", frames, compression="lzma")
    with pytest.raises(TypeError):
        corvalt.write(tmp_path / "x.pqd", [42])
    with pytest.raises(TypeError):
        corvalt.write(tmp_path / "x.pqd", pd.DataFrame({"a": [1.0]}, index=[5]))
    f = corvalt.open(sample)
    obs = f.observations[0]
    f.close()
    with pytest.raises(ValueError):
        corvalt.write(tmp_path / "x.pqd", obs)
    assert os.listdir(tmp_path) == []


def test_a_frames_channel_groups_are_written_back(generated, tmp_path):
    with corvalt.open(generated / "rich.pqd") as f:
        frame = f.observations[0].to_dataframe()
        want = [channel.group_id for channel in f.observations[0].channels]
    assert want == [-3, 40000]  # a signed and an unsigned group
    written = tmp_path / "groups.pqd"
    corvalt.write(written, frame)
    with corvalt.open(written) as g:
        assert [channel.group_id for channel in g.observations[0].channels] == want
