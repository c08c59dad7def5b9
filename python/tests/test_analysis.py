"""corvalt.events and corvalt.compliance: the planted answers, the same
columns and rows as the tool's events and summary, and the event as an
observation describes it."""

import csv
import io
import os
import subprocess

import numpy as np
import pytest

import corvalt


def tool_csv(*args):
    program = os.environ.get("CORVALT_TOOL")
    if not program:
        pytest.skip("CORVALT_TOOL is not set (ctest sets it)")
    run = subprocess.run([program, *args, "--format", "csv"], check=True,
                         capture_output=True, text=True)
    return list(csv.DictReader(io.StringIO(run.stdout)))


def test_events_give_the_planted_answers(generated):
    stored = str(generated / "event_stored.pqd")
    computed = str(generated / "event_computed.pqd")
    frame = corvalt.events([computed, stored])
    assert list(frame.columns) == [
        "file", "observation", "time", "category", "channels", "phases",
        "worst_phase", "residual_percent", "reference", "reference_source",
        "magnitude", "duration_s", "source", "computed_residual_percent",
        "computed_duration_s", "itic", "semi_f47"]
    assert list(frame["file"]) == [stored, computed]  # sorted by time
    first = frame.iloc[0]
    assert first["source"] == "stored"
    assert first["reference_source"] == "stored"
    assert first["residual_percent"] == pytest.approx(47.738, abs=1e-3)
    assert first["duration_s"] == 0.5
    assert first["category"] == "ID_DISTURB_1159_SHORTDUR_MOMENT_SAG"
    assert first["channels"] == ["VAN"]
    assert first["computed_residual_percent"] == pytest.approx(47.7)
    assert first["itic"] == "outside" and first["semi_f47"] == "fail"
    second = frame.iloc[1]
    assert second["source"] == "computed"
    assert second["reference_source"] == "pre-event"
    assert second["phases"] == ["AN", "BN"]
    assert second["worst_phase"] == "BN"
    assert second["residual_percent"] == pytest.approx(40.0)
    assert second["duration_s"] == pytest.approx(0.2, abs=1 / 60)
    assert np.isnan(second["computed_residual_percent"])
    assert frame.attrs["problems"] == {}


def test_events_match_the_tool(generated):
    paths = [str(generated / "event_stored.pqd"), str(generated / "event_computed.pqd")]
    frame = corvalt.events(paths, nominal=230)
    rows = tool_csv("events", *paths, "--nominal", "230")
    assert len(rows) == len(frame)
    for row, (_, got) in zip(rows, frame.iterrows()):
        assert row["file"] == got["file"]
        assert int(row["observation"]) == got["observation"]
        assert np.datetime64(row["time"], "us") == got["time"].to_datetime64().astype(
            "datetime64[us]")
        assert row["channels"].split(";") == got["channels"]
        for name in ("category", "worst_phase", "reference_source", "source", "itic",
                     "semi_f47"):
            assert row[name] == (got[name] or ""), name
        for name in ("residual_percent", "reference", "magnitude", "duration_s"):
            assert float(row[name]) == got[name], name


def test_compliance_gives_the_planted_answers_and_matches_the_tool(generated):
    week = str(generated / "week.pqd")
    frame = corvalt.compliance([week], 230)
    assert list(frame.columns) == ["week", "quantity", "phase", "criterion",
                                   "required_percent", "within_percent", "intervals",
                                   "pass"]
    assert list(frame["within_percent"]) == [95.0, 100.0, 99.9, 99.9]
    assert list(frame["pass"]) == [True, True, True, False]
    assert str(frame["week"][0].date()) == "2022-09-19"
    assert frame.attrs["missing"] == ["thd", "frequency", "unbalance", "flicker",
                                      "harmonic"]
    assert frame.attrs["period"]["nominal_voltage"] == 230.0
    rows = tool_csv("summary", week, "--nominal", "230")
    assert [r["criterion"] for r in rows] == list(frame["criterion"])
    assert [float(r["within_percent"]) for r in rows] == list(frame["within_percent"])
    assert [r["pass"] == "true" for r in rows] == list(frame["pass"])


def test_compliance_needs_a_nominal_voltage(generated):
    with pytest.raises(ValueError, match="nominal voltage"):
        corvalt.compliance([str(generated / "week.pqd")], None)


def test_files_without_waveforms_give_no_events(generated):
    frame = corvalt.events([str(generated / "week.pqd")])
    assert len(frame) == 0
    assert "residual_percent" in frame.columns


def test_an_observation_describes_its_event(generated):
    with corvalt.open(generated / "event_stored.pqd") as f:
        obs = f.observations[0]
        assert obs.magnitude == 30318.31
        assert obs.duration == 0.5
        assert str(obs.disturbance_category) == "ID_DISTURB_1159_SHORTDUR_MOMENT_SAG"
        tags = [(c.channel, c.tag) for c in obs.characteristics]
        assert tags == [(None, "tagCharactMagnitude"), (None, "tagCharactDuration")]
        assert [c.name for c in obs.trigger_channels] == ["VAN"]
        assert isinstance(obs.trigger_channels[0], corvalt.Channel)
        series = obs.channels[0].series[1]
        assert series.units_symbol == "V"
        assert obs.channels[0].series[0].units_symbol == "s"
        assert series.base_quantity == 63510.39
        assert series.nominal_quantity is None
    with corvalt.open(generated / "event_computed.pqd") as f:
        obs = f.observations[0]
        assert obs.characteristics == ()
        assert obs.trigger_channels == ()
        assert obs.channels[0].series[1].base_quantity is None


def test_dask_lists_the_same_over_archives(generated):
    pytest.importorskip("dask.dataframe")
    import corvalt.dask

    paths = [str(generated / "event_stored.pqd"), str(generated / "event_computed.pqd"),
             str(generated / "week.pqd")]
    events = corvalt.dask.events(paths).compute(scheduler="synchronous")
    direct = corvalt.events(paths)
    assert list(events["residual_percent"]) == list(direct["residual_percent"])
    weeks = corvalt.dask.compliance([paths[2]], 230).compute(scheduler="synchronous")
    assert list(weeks["pass"]) == list(corvalt.compliance([paths[2]], 230)["pass"])


def test_a_damaged_file_gives_what_it_could_with_its_problems(generated):
    cut = str(generated / "cut_body.pqd")
    frame = corvalt.events([cut, str(generated / "event_stored.pqd")])
    assert len(frame) >= 1
    assert list(frame.attrs["problems"]) == [cut]
    assert all(isinstance(p, corvalt.Problem) for p in frame.attrs["problems"][cut])
    with pytest.raises(corvalt.OpenError):
        corvalt.events([str(generated / "no-such-file.pqd")])
