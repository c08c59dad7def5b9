"""corvalt.timeline against ``corvalt export --timeline``: the same rows,
times, values and headers on a month of daily files and on files that
leave gaps, with the tool's selection."""

import csv
import io
import subprocess

import numpy as np
import pytest

import corvalt
from conftest import program

pd = pytest.importorskip("pandas")


def tool_timeline(paths, *options):
    """The tool's CSV timeline as (header, rows of cells)."""
    run = subprocess.run([program("CORVALT_TOOL"), "export", *map(str, paths), "--timeline",
                          *options], capture_output=True, text=True, check=True)
    lines = list(csv.reader(io.StringIO(run.stdout)))
    return lines[0], lines[1:]


def assert_same_timeline(frame, header, rows):
    """The flat frame holds the tool's header, times and values bit for
    bit, NaN where the tool leaves a cell empty."""
    assert header[0] == "time [iso 8601]"
    assert list(frame.columns) == header[1:]
    assert len(frame) == len(rows)
    times = pd.DatetimeIndex([row[0] for row in rows])
    assert (frame.index == times).all()
    text = io.StringIO("\n".join(",".join(row[1:]) for row in rows))
    # The tool writes each double in its shortest round-trip form.
    values = pd.read_csv(text, header=None, float_precision="round_trip",
                         dtype=np.float64).to_numpy() if header[1:] else np.empty((len(rows), 0))
    assert values.shape == frame.shape
    np.testing.assert_array_equal(frame.to_numpy(), values)


def test_a_month_gives_the_tools_rows(month):
    header, rows = tool_timeline(month, "--channel", "V? RMS", "--value-type", "AVG")
    frame = corvalt.timeline(month, channels="V? RMS", value_types="AVG", flat=True)
    assert header == ["time [iso 8601]", "Va RMS AVG [V]", "Vb RMS AVG [V]"]
    assert len(rows) == 30 * 144
    assert frame.index.is_monotonic_increasing and frame.index.is_unique
    assert_same_timeline(frame, header, rows)


def test_a_whole_file_and_a_mixed_set_give_the_tools_rows(month, generated):
    header, rows = tool_timeline([month[0]])
    with corvalt.open(month[0]) as f:
        assert_same_timeline(f.timeline(flat=True), header, rows)
    # The generated day and rich files hold other channels at
    # other times: each leaves the others' cells empty.
    mixed = [generated / "day-00.pqd", generated / "rich.pqd", month[1]]
    header, rows = tool_timeline(mixed)
    frame = corvalt.timeline(mixed, flat=True)
    assert frame.isna().any().any()
    assert_same_timeline(frame, header, rows)


def test_columns_are_channel_and_value_type_with_units_in_attrs(month):
    frame = corvalt.timeline(month[:2], value_types=["MIN", "max"], phases="BN")
    assert list(frame.columns) == [("Vb RMS", "MIN"), ("Vb RMS", "MAX")]
    assert frame.columns.names == ["channel", "value_type"]
    meta = frame.attrs["columns"][("Vb RMS", "MAX")]
    assert meta["name"] == "Vb RMS MAX [V]"
    assert (meta["units"], meta["units_symbol"]) == ("ID_QU_VOLTS", "V")
    assert (meta["phase"], meta["quantity_measured"]) == ("ID_PHASE_BN", "ID_QM_VOLTAGE")
    assert frame.loc["2022-09-22 00:10", ("Vb RMS", "MAX")] == 232 + 1 / 8 + 1 / 1024


def test_selection_takes_globs_indices_and_several_values(month):
    def columns(**selection):
        return list(corvalt.timeline(month[:1], flat=True, **selection).columns)

    assert columns(channels=["Vb*", 0], value_types="AVG") == ["Va RMS AVG [V]",
                                                              "Vb RMS AVG [V]"]
    assert columns(channels="va rms", characteristics="RMS", value_types="ID_SERIES_VALUE_TYPE_MAX"
                   ) == ["Va RMS MAX [V]"]
    assert columns(quantities="voltage", phases=["AN", "ID_PHASE_BN"], value_types="MIN"
                   ) == ["Va RMS MIN [V]", "Vb RMS MIN [V]"]
    empty = corvalt.timeline(month[:1], channels="Vx")
    assert empty.shape == (0, 0) and isinstance(empty.index, pd.DatetimeIndex)


def test_a_repeated_file_keeps_its_values_once(month):
    once = corvalt.timeline(month[:1], flat=True)
    twice = corvalt.timeline([month[0], month[0]], flat=True)
    pd.testing.assert_frame_equal(once, twice)


def test_times_follow_the_epoch(month):
    later = corvalt.timeline(month[:1], epoch=corvalt.DEFAULT_EPOCH.replace(day=31))
    assert later.index[0] == np.datetime64("2022-09-22T00:00:00")


def test_what_a_damaged_file_lost_is_in_the_attrs(month, generated):
    frame = corvalt.timeline([month[0], generated / "cut_body.pqd"])
    assert list(frame.attrs["problems"]) == [str(generated / "cut_body.pqd")]
    assert frame.attrs["problems"][str(generated / "cut_body.pqd")]
    assert corvalt.timeline(month[:1]).attrs["problems"] == {}


def test_the_real_recording_gives_the_tools_rows(real_recording):
    header, rows = tool_timeline([real_recording])
    frame = corvalt.timeline([real_recording], flat=True)
    assert frame.shape == (2880, len(header) - 1)
    assert_same_timeline(frame, header, rows)


@pytest.mark.parametrize("options, selection", [
    (["--phase", "BN", "--value-type", "MIN", "--value-type", "max"],
     {"phases": "BN", "value_types": ["MIN", "max"]}),
    (["--channel", "0", "--characteristic", "rms", "--quantity", "voltage"],
     {"channels": 0, "characteristics": "rms", "quantities": "voltage"}),
    (["--channel", "v[ab]*", "--value-type", "ID_SERIES_VALUE_TYPE_AVG"],
     {"channels": "v[ab]*", "value_types": "ID_SERIES_VALUE_TYPE_AVG"}),
])
def test_the_selection_chooses_what_the_tools_chooses(month, options, selection):
    header, rows = tool_timeline(month[:3], *options)
    assert_same_timeline(corvalt.timeline(month[:3], flat=True, **selection), header, rows)
