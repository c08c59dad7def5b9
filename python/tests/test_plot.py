"""Pictures: a waveform event as voltage and current panels, a trend as
its min/avg/max band, and the command line that writes them."""

import os
import pathlib
import subprocess
import sys

import pytest

import corvalt

matplotlib = pytest.importorskip("matplotlib")
matplotlib.use("Agg")
from matplotlib.collections import PolyCollection  # noqa: E402


def test_waveform_event_has_voltage_and_current_panels(sample):
    with corvalt.open(sample) as f:
        figure = f.observations[0].plot()
    voltage, current = figure.axes[:2]
    assert len(figure.axes) == 2
    assert voltage.get_ylabel() == "voltage [volts]" and current.get_ylabel() == "current [amps]"
    assert [line.get_label() for line in voltage.get_lines()] == ["Va", "Vb", "Vc"]
    assert [line.get_label() for line in current.get_lines()] == ["Ia", "Ib", "Ic"]
    assert len(voltage.get_lines()[0].get_xdata()) == 384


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


@pytest.mark.parametrize("arguments, message", [
    (["7"], "no observation 7"),
    (["0", "--dpi", "x"], "invalid int value"),
])
def test_command_line_errors(sample, tmp_path, arguments, message):
    done = run_cli("plot", str(sample), *arguments, "-o", str(tmp_path / "x.png"))
    assert done.returncode != 0 and message in done.stderr
