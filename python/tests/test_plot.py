"""Pictures: a waveform event as voltage and current panels, a trend as
its min/avg/max band, and the command line that writes them."""

import os
import pathlib
import subprocess
import sys

import numpy as np
import pytest

import corvalt

matplotlib = pytest.importorskip("matplotlib")
matplotlib.use("Agg")
from matplotlib.collections import PolyCollection  # noqa: E402


def test_waveform_event_has_a_panel_per_phase_and_one_of_currents(sample):
    with corvalt.open(sample) as f:
        figure = f.observations[0].plot(envelope=False)
    va, vb, vc, current = figure.axes
    assert [ax.get_ylabel() for ax in figure.axes] == [
        "Va [V]", "Vb [V]", "Vc [V]", "current [A]"]
    assert [line.get_label() for line in current.get_lines()
            if not line.get_label().startswith("_")] == ["Ia", "Ib", "Ic"]
    assert current.get_xlabel() == "time from trigger [ms]"
    samples = va.get_lines()[0]
    assert samples.get_label() == "Va" and len(samples.get_xdata()) == 384
    # The trigger is 20 ms after the start; the axis counts from it.
    assert samples.get_xdata()[0] == pytest.approx(-20.0)


def test_waveform_phases_keep_their_conductor_colours(sample):
    from matplotlib.colors import to_hex

    with corvalt.open(sample) as f:
        figure = f.observations[0].plot(envelope=False)
    colours = [to_hex(ax.get_lines()[0].get_color()) for ax in figure.axes[:3]]
    assert colours == ["#8c510a", "#1a1a1a", "#8a8a8a"]


def test_waveform_marks_the_trigger_on_every_panel(sample):
    with corvalt.open(sample) as f:
        figure = f.observations[0].plot(envelope=False)
    for ax in figure.axes:
        triggers = [line for line in ax.get_lines() if list(line.get_xdata()) == [0, 0]]
        assert len(triggers) == 1
    assert "trigger" in [t.get_text() for t in figure.axes[0].get_legend().get_texts()]


def test_channels_and_window_choose_what_is_drawn(sample):
    with corvalt.open(sample) as f:
        figure = f.observations[0].plot(channels=["Va", "I*"], window=(-0.005, 0.01),
                                        envelope=False)
    assert [ax.get_ylabel() for ax in figure.axes] == ["Va [V]", "current [A]"]
    x = figure.axes[0].get_lines()[0].get_xdata()
    step = 1000.0 / 6400  # ms between samples
    assert -5.0 - 1e-6 <= x[0] < -5.0 + step and 10.0 - step < x[-1] <= 10.0 + 1e-6


def test_unknown_channel_names_the_channels_there_are(sample):
    with corvalt.open(sample) as f:
        with pytest.raises(corvalt.SeriesError, match="no channel 'Vx'.*Va, Vb, Vc"):
            f.observations[0].plot(channels="Vx")


def test_channel_plot_draws_that_channel_alone(sample):
    with corvalt.open(sample) as f:
        figure = f.observations[0].channels[4].plot(envelope=False)
    assert [ax.get_ylabel() for ax in figure.axes] == ["current [A]"]
    assert [line.get_label() for line in figure.axes[0].get_lines()][0] == "Ib"


def test_break_at_gaps_inserts_a_break_in_each_long_step():
    from corvalt import _plot

    minutes = np.array([0, 10, 20, 30, 210, 220, 230], dtype="timedelta64[m]")
    times = np.datetime64("2022-09-21T00:00", "ns") + minutes.astype("timedelta64[ns]")
    values = np.arange(7.0)
    t, v = _plot.break_at_gaps(times, values)
    assert len(t) == 8 and np.isnan(v[4]) and list(v[:4]) == [0, 1, 2, 3]
    assert t[4] == np.datetime64("2022-09-21T02:00", "ns")
    # 1.5 intervals exactly is no gap; 1.4 neither.
    steady = np.array([0.0, 10, 20, 35, 45, 59])
    assert len(_plot.break_at_gaps(steady, steady)[0]) == 6


def test_trend_breaks_its_band_and_line_at_a_gap(sample, monkeypatch):
    from corvalt import _plot

    with corvalt.open(sample) as f:
        trend = f.observations[1]
        real = _plot.break_at_gaps
        seen = []

        def spy(times, *series):
            out = real(times, *series)
            seen.append(len(out[0]) - len(times))
            return out

        monkeypatch.setattr(_plot, "break_at_gaps", spy)
        trend.plot()
    assert seen and all(n == 0 for n in seen)  # a steady minute trend


def test_event_plot_shows_the_envelope_residual_and_duration(sample):
    # The events listing finds the sample's sag: Va at 60 % of the RMS of
    # the cycle before it, for the last 30 ms of the recording.
    rows = corvalt.events(sample)
    with corvalt.open(sample) as f:
        figure = f.observations[0].plot()
    residual = rows["residual_percent"][0]
    duration = rows["duration_s"][0]
    reference = rows["reference"][0]
    envelope = figure.axes[0]
    assert envelope.get_ylabel() == "Urms(1/2) [V]"
    assert [line.get_label() for line in envelope.get_lines()][:3] == ["Va", "Vb", "Vc"]
    # Va's envelope falls to the residual; the level is drawn there.
    va = envelope.get_lines()[0]
    assert min(va.get_ydata()) == pytest.approx(residual / 100 * reference, rel=1e-6)
    levels = [line.get_ydata()[0] for line in envelope.get_lines()
              if len(set(line.get_ydata())) == 1 and line.get_linestyle() == ":"]
    assert residual / 100 * reference in levels
    assert 0.9 * reference in levels
    title = figure.texts[0].get_text() if figure.texts else figure._suptitle.get_text()
    assert f"residual {residual:.3g} %" in title and f"duration {duration:.4g} s" in title
    # The duration is shaded from the event's start on every panel.
    for ax in figure.axes:
        spans = [p for p in ax.patches]
        assert len(spans) == 1
        x = spans[0].get_xy()[:, 0]
        assert x.max() - x.min() == pytest.approx(duration * 1e3, abs=1e-6)


def test_envelope_can_be_left_out(sample):
    with corvalt.open(sample) as f:
        figure = f.observations[0].plot(envelope=False)
    assert "Urms(1/2) [V]" not in [ax.get_ylabel() for ax in figure.axes]


def test_trend_draws_a_band_per_channel(generated):
    with corvalt.open(generated / "day-00.pqd") as f:
        trend = f.observations[0]
        labels = [s.value_type.label for s in trend.channels[0].series[1:]]
        figure = trend.plot()
    ax = figure.axes[0]
    assert labels == ["MIN", "AVG", "MAX"]
    bands = [c for c in ax.collections if isinstance(c, PolyCollection)]
    assert len(bands) == 2
    assert [line.get_label() for line in ax.get_lines()] == ["Va avg", "Vb avg"]


def test_sample_trend_bands_come_from_value_type_names(sample):
    # The sample names its series "min", "avg" and "max" in text only.
    with corvalt.open(sample) as f:
        figure = f.observations[1].plot()
    ax = figure.axes[0]
    assert len([c for c in ax.collections if isinstance(c, PolyCollection)]) == 3
    assert [line.get_label() for line in ax.get_lines()] == [
        "Va RMS avg", "Vb RMS avg", "Vc RMS avg"]


def test_plot_on_given_axes(generated):
    import matplotlib.pyplot as plt

    figure, ax = plt.subplots()
    with corvalt.open(generated / "day-01.pqd") as f:
        assert f.observations[0].plot(ax=ax) is figure
    assert ax.get_lines()


def test_nothing_to_plot_says_so(generated):
    with corvalt.open(generated / "plain.pqd") as f:
        with pytest.raises(corvalt.SeriesError, match="no series with times"):
            f.observations[0].plot()


def run_cli(*arguments):
    env = dict(os.environ, PYTHONPATH=str(pathlib.Path(corvalt.__file__).parent.parent))
    return subprocess.run([sys.executable, "-m", "corvalt", *arguments],
                          capture_output=True, text=True, env=env, cwd="/")


def test_command_line_writes_a_png(sample, tmp_path):
    out = tmp_path / "sag.png"
    done = run_cli("plot", str(sample), "0", "-o", str(out))
    assert done.returncode == 0, done.stderr
    assert out.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n" and out.stat().st_size > 10_000


def test_command_line_chooses_channels_and_window(sample, tmp_path):
    out = tmp_path / "va.png"
    done = run_cli("plot", str(sample), "0", "--channel", "Va", "--channel", "Vb",
                   "--from", "-0.005", "--to", "0.01", "--no-envelope", "-o", str(out))
    assert done.returncode == 0, done.stderr
    assert out.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"


@pytest.mark.parametrize("arguments, message", [
    (["7"], "no observation 7"),
    (["0", "--dpi", "x"], "invalid int value"),
    (["0", "--channel", "Vx"], "no channel 'Vx'"),
])
def test_command_line_errors(sample, tmp_path, arguments, message):
    done = run_cli("plot", str(sample), *arguments, "-o", str(tmp_path / "x.png"))
    assert done.returncode != 0 and message in done.stderr
