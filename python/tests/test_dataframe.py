"""Observation.to_dataframe: pandas is optional; without it the call says
so, with it every value arrives in long form."""

import sys

import numpy as np
import pytest

import corvalt


def test_without_pandas_the_call_says_what_is_missing(generated, monkeypatch):
    monkeypatch.setitem(sys.modules, "pandas", None)  # import pandas now fails
    with corvalt.open(generated / "rich.pqd") as f:
        with pytest.raises(ImportError, match="needs pandas"):
            f.observation_at_record(3).to_dataframe()


def test_dataframe_holds_every_value_of_every_series(generated):
    pytest.importorskip("pandas")
    with corvalt.open(generated / "rich.pqd") as f:
        for observation in f.observations:
            frame = observation.to_dataframe("long")
            assert list(frame.columns) == [
                "time", "channel", "channel_name", "series", "value_type", "sample", "value"]
            assert str(frame["time"].dtype) == "datetime64[ns]"
            expected_rows = 0
            for channel in observation.channels:
                for series in channel.series:
                    rows = frame[(frame.channel == channel.index) & (frame.series == series.index)]
                    if series.is_time:
                        assert len(rows) == 0  # the times are the time column
                        continue
                    values = series.values()
                    assert list(rows["sample"]) == list(range(len(values)))
                    assert set(rows["channel_name"]) == {channel.name}
                    assert set(rows["value_type"]) == {series.label}
                    np.testing.assert_array_equal(rows["value"].to_numpy(), values)
                    if channel.time_series is not None and len(channel.times()) == len(values):
                        np.testing.assert_array_equal(rows["time"].to_numpy(), channel.times())
                    else:
                        assert rows["time"].isna().all()
                    expected_rows += len(values)
            assert len(frame) == expected_rows


def test_long_frames_filter_by_value_type_and_time(generated):
    pd = pytest.importorskip("pandas")
    with corvalt.open(generated / "day-00.pqd") as f:
        trend = f.observations[0]
        long = trend.to_dataframe("long")
        wide = trend.to_dataframe()
    label = wide.columns[1][1]
    picked = long[(long.value_type == label) & (long.channel_name == wide.columns[1][0])]
    assert len(picked) == len(wide)
    np.testing.assert_array_equal(picked["time"].to_numpy(), wide.index.values)
    np.testing.assert_array_equal(picked["value"].to_numpy(), wide.iloc[:, 1].to_numpy())
    later = long[long.time >= wide.index[-1]]
    assert set(later["sample"]) == {len(wide) - 1}
    assert isinstance(long.value_type.dtype, pd.CategoricalDtype)


def test_undecodable_series_raise_unless_skipped(generated):
    pytest.importorskip("pandas")
    with corvalt.open(generated / "undecodable.pqd") as f:
        observation = f.observation_at_record(3)
        with pytest.raises(corvalt.SeriesError):
            observation.to_dataframe("long")
        assert len(observation.to_dataframe("long", skip_missing=True)) == 0
    with corvalt.open(generated / "no_values.pqd") as f:
        assert len(f.observations[0].to_dataframe("long")) == 0


def test_a_long_frame_past_its_files_allowance_is_refused(generated):
    pytest.importorskip("pandas")
    # 100 series that share one of 65,536 values, in a file of a few KB:
    # their long frame would take 42 bytes a row, past 256 MiB.
    with corvalt.open(generated / "hostile" / "hostile-shared-series.pqd") as f:
        observation = f.observations[0]
        with pytest.raises(corvalt.FrameLimitError, match=r"would hold 6553600 rows, 262 MiB, "
                                                          r"past the 256 MiB its file allows"):
            observation.to_dataframe("long")
        assert observation.to_dataframe("wide").shape == (65536, 100)
        assert len(observation.channels[0].series[0].values()) == 65536


def test_a_wide_frame_past_its_files_allowance_is_refused(generated):
    pytest.importorskip("pandas")
    # 600 series sharing one of 65,536 values: a frame of 8 bytes a cell.
    with corvalt.open(generated / "hostile" / "hostile-shared-series-wide.pqd") as f:
        observation = f.observations[0]
        with pytest.raises(corvalt.FrameLimitError,
                           match=r"wide frame .* would hold 65536 rows of 600 columns, 300 MiB, "
                                 r"past the 256 MiB its file allows"):
            observation.to_dataframe("wide")
        values = observation.channels[0].series[599].values()
        assert len(values) == 65536 and not values.flags.writeable


def test_wide_frame_is_indexed_by_time_with_a_column_per_series(generated):
    pd = pytest.importorskip("pandas")
    with corvalt.open(generated / "rich.pqd") as f:
        observation = f.observations[0]
        frame = observation.to_dataframe()
        assert isinstance(frame.index, pd.DatetimeIndex) and frame.index.name == "time"
        np.testing.assert_array_equal(frame.index.values, observation.channels[0].times())
        assert list(frame.columns) == [("Va", "VAL"), ("Ib", "VAL")]
        for (name, _), channel in zip(frame.columns, observation.channels):
            np.testing.assert_array_equal(frame[(name, "VAL")].to_numpy(),
                                          channel.series[1].values())
        va = frame.attrs["columns"][("Va", "VAL")]
        assert (va["units"], va["phase"], va["quantity_measured"]) == (
            "ID_QU_VOLTS", "ID_PHASE_AN", "ID_QM_VOLTAGE")
        assert frame.attrs["columns"][("Ib", "VAL")]["units"] == "ID_QU_AMPS"


def test_wide_frame_of_channels_with_their_own_time_bases(generated):
    pytest.importorskip("pandas")
    with corvalt.open(generated / "day-03.pqd") as f:
        trend, event = f.observations
        frame = trend.to_dataframe()
        assert frame.shape == (144, 6)
        assert frame.index.is_monotonic_increasing
        for channel in trend.channels:
            for series in channel.series[1:]:
                column = (channel.name, series.value_type.label)
                np.testing.assert_array_equal(frame[column].to_numpy(), series.values())
        assert event.to_dataframe().shape == (32, 1)


def test_wide_frame_of_untimed_channels_counts_samples(generated):
    pytest.importorskip("pandas")
    with corvalt.open(generated / "plain.pqd") as f:
        frame = f.observations[0].to_dataframe()
        assert frame.index.name == "sample" and list(frame.index) == [0, 1, 2]
        assert list(frame[("V1", "VAL")]) == [1.0, 2.0, 65535.0]


def test_untimed_channels_beside_timed_ones_take_the_frames_rows(generated):
    """An untimed channel that stores no values is a column of NaN at the
    timed channels' rows; one with a value for each row keeps its values."""
    pd = pytest.importorskip("pandas")
    with corvalt.open(generated / "mixed_timing.pqd") as f:
        observation = f.observations[0]
        frame = observation.to_dataframe()
        assert isinstance(frame.index, pd.DatetimeIndex)
        np.testing.assert_array_equal(frame.index.values, observation.channels[0].times())
        assert list(frame.columns) == [("Va", "VAL"), ("In", "VAL"), ("Vg", "VAL")]
        assert list(frame[("Va", "VAL")]) == [230.0, 231.0, 232.0]
        assert np.isnan(frame[("In", "VAL")].to_numpy()).all()
        assert list(frame[("Vg", "VAL")]) == [4.0, 5.0, 6.0]
        assert frame.attrs["columns"][("In", "VAL")]["channel_index"] == 1


def test_untimed_channel_of_another_length_is_refused_in_the_wide_frame(generated):
    pytest.importorskip("pandas")
    with corvalt.open(generated / "mixed_timing.pqd") as f:
        observation = f.observations[1]
        with pytest.raises(corvalt.SeriesError,
                           match=r"^Vg/VAL of .* has 2 values and no time series of its own, "
                                 r"so it has no place in the frame's 3 rows; read it with "
                                 r"form='long'$"):
            observation.to_dataframe()
        # The long form holds both: the timed values at their times, the
        # untimed ones at NaT (the time series are its time column).
        long = observation.to_dataframe("long")
        assert len(long) == 3 + 2
        assert long["time"].isna().tolist() == [False] * 3 + [True] * 2


def test_untimed_channels_alone_count_samples_with_nan_for_none_stored(generated):
    pytest.importorskip("pandas")
    with corvalt.open(generated / "mixed_timing.pqd") as f:
        frame = f.observations[2].to_dataframe()
        assert frame.index.name == "sample" and list(frame.index) == [0, 1, 2]
        assert list(frame.columns) == [("In", "VAL"), ("Vg", "VAL")]
        assert np.isnan(frame[("In", "VAL")].to_numpy()).all()
        assert list(frame[("Vg", "VAL")]) == [4.0, 5.0, 6.0]


def test_time_series_of_the_same_numbers_in_other_units_are_two_time_bases(generated):
    """Seconds after the start and timestamp days are other times even
    where they hold the same numbers: each channel's values stand at its
    own times."""
    pytest.importorskip("pandas")
    with corvalt.open(generated / "mixed_timing.pqd") as f:
        observation = f.observations[3]
        seconds, days = observation.channels
        assert list(seconds.time_series.values()) == list(days.time_series.values())
        frame = observation.to_dataframe()
        assert frame.shape == (6, 2)
        assert list(frame[("Va", "VAL")].loc[seconds.times()]) == [230.0, 231.0, 232.0]
        assert list(frame[("Vt", "VAL")].loc[days.times()]) == [7.0, 8.0, 9.0]


def test_a_misfit_is_named_after_undecodable_series_are_left_out(generated):
    pytest.importorskip("pandas")
    with corvalt.open(generated / "undecodable_beside_misfit.pqd") as f:
        observation = f.observations[0]
        with pytest.raises(corvalt.SeriesError, match="^series 1 of channel 0"):
            observation.to_dataframe()
        with pytest.raises(corvalt.SeriesError,
                           match=r"^Vf/VAL has 2 values for 3 times; read it with form='long'$"):
            observation.to_dataframe(skip_missing=True)


def test_series_without_values_in_the_wide_frame(generated):
    pytest.importorskip("pandas")
    with corvalt.open(generated / "undecodable.pqd") as f:
        observation = f.observations[0]
        with pytest.raises(corvalt.SeriesError):
            observation.to_dataframe()
        assert observation.to_dataframe(skip_missing=True).shape[1] == 0
    with corvalt.open(generated / "no_values.pqd") as f:
        frame = f.observations[0].to_dataframe()
        assert frame.shape == (0, 1) and list(frame.columns) == [("V1", "VAL")]


def test_channel_to_series(generated):
    pd = pytest.importorskip("pandas")
    with corvalt.open(generated / "rich.pqd") as f:
        channel = f.observations[0].channels[1]
        series = channel.to_series()
        assert isinstance(series, pd.Series) and series.name == ("Ib", "VAL")
        np.testing.assert_array_equal(series.index.values, channel.times())
        np.testing.assert_array_equal(series.to_numpy(), channel.series[1].values())
        assert series.attrs["units"] == "ID_QU_AMPS"
        assert channel.to_series("VAL").equals(series)
        with pytest.raises(ValueError, match="no series of value type"):
            channel.to_series("MAX")


def test_to_series_asks_which_of_several(generated):
    pytest.importorskip("pandas")
    with corvalt.open(generated / "day-00.pqd") as f:
        channel = f.observations[0].channels[0]
        with pytest.raises(ValueError, match="pick one"):
            channel.to_series()
        label = channel.series[2].value_type.label
        np.testing.assert_array_equal(channel.to_series(label).to_numpy(),
                                      channel.series[2].values())


def test_unknown_form_is_refused(generated):
    with corvalt.open(generated / "rich.pqd") as f:
        with pytest.raises(ValueError, match="form"):
            f.observations[0].to_dataframe("tall")


FRAME_FILES = ["rich.pqd", "plain.pqd", "no_values.pqd", "odd_times.pqd", "day-00.pqd",
               "day-03.pqd", "shared_name.pqd", "mixed_timing.pqd",
               "undecodable_beside_misfit.pqd"]


def frame_files(request):
    generated = request.getfixturevalue("generated")
    paths = [generated / name for name in FRAME_FILES]
    paths.append(request.getfixturevalue("sample"))
    real = request.config.rootpath.parent.parent / "shared" / "fixtures" / "real"
    if (real / "meter-trend-day.pqd").is_file():
        paths.append(real / "meter-trend-day.pqd")
    return paths


def test_wide_frame_columns_hold_each_series_at_its_channels_times(request):
    """Each column, found through its metadata's channel and series index,
    holds that series' values at its channel's own times (NaN when it stores
    none); every value series has a column."""
    pytest.importorskip("pandas")
    checked = 0
    for path in frame_files(request):
        with corvalt.open(path) as f:
            for observation in f.observations:
                try:
                    frame = observation.to_dataframe()
                except (corvalt.SeriesError, corvalt.TimeRangeError):
                    continue  # misfits and unplaceable times, tested on their own
                checked += 1
                metadata = frame.attrs["columns"]
                assert list(metadata) == list(frame.columns)
                placed = set()
                for key in frame.columns:
                    entry = metadata[key]
                    channel = observation.channels[entry["channel_index"]]
                    series = channel.series[entry["series_index"]]
                    placed.add((channel.index, series.index))
                    assert (entry["channel"], entry["units_id"]) == (channel.name,
                                                                      series.units.raw)
                    values = series.values()
                    column = frame[key]
                    if channel.time_series is not None and frame.index.name == "time":
                        column = column.loc[channel.times()]
                    expected = values if len(values) else np.full(len(column), np.nan)
                    np.testing.assert_array_equal(column.to_numpy(), expected,
                                                  err_msg=f"{path.name} {key}")
                wanted = {(c.index, s.index) for c in observation.channels for s in c.series
                          if s is not c.time_series}
                assert placed == wanted, path.name
    assert checked >= 10


def test_frames_of_one_shape_do_not_share_what_can_be_renamed(generated):
    pytest.importorskip("pandas")
    with corvalt.open(generated / "rich.pqd") as f:
        observation = f.observations[0]
        first = observation.to_dataframe()
        first.columns.names = ["a", "b"]
        first.attrs["columns"][first.columns[0]]["units"] = "changed"
        second = observation.to_dataframe()
        assert second.columns.names == ["channel", "value_type"]
        assert second.attrs["columns"][second.columns[0]]["units"] == "ID_QU_VOLTS"
        assert first.columns.levels[0] is not second.columns.levels[0]


def test_batch_reads_agree_with_reading_series_one_by_one(request):
    """values_many, values_block and values_distinct (the frames' reads)
    give what Series.values() gives, series by series."""
    from corvalt import _reader

    for path in frame_files(request) + [request.getfixturevalue("generated") /
                                        "undecodable.pqd"]:
        with corvalt.open(path) as f:
            for observation in f.observations:
                pairs = [(c.index, s.index) for c in observation.channels for s in c.series]
                expected = []
                for channel, index in pairs:
                    try:
                        expected.append(observation.channels[channel].series[index].values())
                    except corvalt.SeriesError:
                        expected.append(None)
                channels = np.asarray([p[0] for p in pairs], dtype=np.int32)
                series = np.asarray([p[1] for p in pairs], dtype=np.int32)
                reader = observation._link.reader
                flat, lengths, outcomes = reader.values_many(channels, series)
                assert [o > _reader.OUTCOME_NONE_STORED for o in outcomes] == [
                    e is None for e in expected]
                stored = [e for e in expected if e is not None]
                np.testing.assert_array_equal(
                    flat, np.concatenate(stored) if stored else np.zeros(0))
                rows = max((len(e) for e in stored), default=0)
                block, block_lengths, _, worst, misfit = reader.values_block(channels, series,
                                                                             rows)
                assert worst == max(outcomes, default=0)
                assert misfit == next((i for i, n in enumerate(lengths) if n not in (0, rows)), -1)
                assert block.shape == (len(pairs), rows)
                np.testing.assert_array_equal(block_lengths, lengths)
                for row, values in zip(block, expected):
                    if values is not None and len(values) == rows:
                        np.testing.assert_array_equal(row, values)
                    else:
                        assert np.isnan(row).all()
                sets, set_lengths, numbers, _, worst = reader.values_distinct(channels, series)
                assert worst == max(outcomes, default=0)
                starts = np.cumsum(set_lengths) - set_lengths
                seen: dict = {}
                for number, values in zip(numbers, expected):
                    if values is None:
                        assert number == -1
                        continue
                    got = sets[starts[number]:starts[number] + set_lengths[number]]
                    np.testing.assert_array_equal(got.view(np.uint64), values.view(np.uint64))
                    assert seen.setdefault(values.tobytes(), number) == number
                assert len(seen) == len(set_lengths)


def test_a_plans_column_codes_are_those_of_its_keys(request):
    """A plan builds its column index codes run by run; they are what the
    general rule gives for its keys one by one."""
    from corvalt import _frame_plan

    for path in frame_files(request):
        with corvalt.open(path) as f:
            for observation in f.observations:
                try:
                    plan = _frame_plan.frame_plan(observation)
                except corvalt.CorvaltError:
                    continue  # no description to plan by, tested above
                names, labels, channel_codes, label_codes = plan.codes()
                expected = _frame_plan.level_codes(plan.keys())
                assert (names, labels) == (expected[0], expected[1]), path.name
                np.testing.assert_array_equal(channel_codes, expected[2])
                np.testing.assert_array_equal(label_codes, expected[3])


def test_channels_that_share_a_name_are_labelled_as_the_tool_labels_them(generated):
    pytest.importorskip("pandas")
    with corvalt.open(generated / "shared_name.pqd") as f:
        observation = f.observations[0]
        name = observation.channels[0].name
        frame = observation.to_dataframe()
    channels = [channel for channel, _ in frame.columns]
    assert len(channels) == 400
    # The name, of 200 kB, is cut in the labels and whole in the metadata.
    cut = f"{name[:256]}... ({len(name)} bytes)"
    assert channels[0] == cut + " #0" and channels[399] == cut + " #399"
    assert frame.attrs["columns"][frame.columns[399]]["channel"] == name
    assert frame.attrs["columns"][frame.columns[5]]["group_id"] is None


def test_wide_frames_and_the_timeline_name_columns_alike(real_recording):
    pytest.importorskip("pandas")
    timeline = corvalt.timeline([real_recording])
    wide = set()
    groups = {}
    with corvalt.open(real_recording) as f:
        for observation in f.observations:
            frame = observation.to_dataframe()
            wide.update(frame.columns)
            groups.update({key: meta["group_id"] for key, meta in frame.attrs["columns"].items()})
    assert ("Va HD h2", "AVG") in wide and groups[("Va HD h2", "AVG")] == 2
    assert set(timeline.columns) <= wide


def test_long_channel_names_are_cut_in_the_labels_and_kept_whole_in_the_metadata(tmp_path):
    pd = pytest.importorskip("pandas")
    # Two names that differ only past the cut share a label, which their
    # indices must then tell apart.
    names = ["v" * 300, "w" * 300 + "a", "w" * 300 + "b", "short"]
    labels = ["v" * 256 + "... (300 bytes)", "w" * 256 + "... (301 bytes) #1",
              "w" * 256 + "... (301 bytes) #2", "short"]
    times = pd.DatetimeIndex(pd.to_datetime(["2020-01-01", "2020-01-02"]), name="time")
    made = pd.DataFrame(np.arange(8.0).reshape(2, 4), index=times,
                        columns=pd.MultiIndex.from_tuples([(n, "VAL") for n in names]))
    path = tmp_path / "long-names.pqd"
    corvalt.write(path, [made])
    with corvalt.open(path) as f:
        frame = f.observations[0].to_dataframe()
    assert [c[0] for c in frame.columns] == labels
    assert [frame.attrs["columns"][c]["channel"] for c in frame.columns] == names
    # The timeline names its columns by the same labels, as the tool's does.
    timeline = corvalt.timeline([path])
    assert [channel for channel, _ in timeline.columns] == labels
    again = tmp_path / "again.pqd"
    corvalt.write(again, [frame])
    with corvalt.open(again) as f:
        assert [c.name for c in f.observations[0].channels] == names
