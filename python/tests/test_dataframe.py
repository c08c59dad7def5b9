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
            f.observation(3).to_dataframe()


def test_dataframe_holds_every_value_of_every_series(generated):
    pytest.importorskip("pandas")
    with corvalt.open(generated / "rich.pqd") as f:
        for observation in f.observations():
            frame = observation.to_dataframe()
            assert list(frame.columns) == [
                "channel", "channel_name", "series", "value_type", "sample", "value"]
            expected_rows = 0
            for channel in observation.channels:
                for series in channel.series:
                    values = series.values()
                    rows = frame[(frame.channel == channel.index) & (frame.series == series.index)]
                    assert list(rows["sample"]) == list(range(len(values)))
                    assert set(rows["channel_name"]) == {channel.name}
                    assert set(rows["value_type"]) == {series.value_type}
                    np.testing.assert_array_equal(rows["value"].to_numpy(), values)
                    expected_rows += len(values)
            assert len(frame) == expected_rows


def test_series_without_values_raise_unless_skipped(generated):
    pytest.importorskip("pandas")
    with corvalt.open(generated / "no_values.pqd") as f:
        observation = f.observation(3)
        with pytest.raises(corvalt.SeriesError):
            observation.to_dataframe()
        assert len(observation.to_dataframe(skip_missing=True)) == 0
