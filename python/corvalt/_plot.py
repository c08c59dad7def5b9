"""matplotlib pictures of observations: a waveform event as voltage and
current panels against time, a trend as each channel's min/avg/max band."""

from __future__ import annotations

from typing import TYPE_CHECKING, Any, Dict, List, Optional

import numpy as np

from .errors import SeriesError

if TYPE_CHECKING:  # pragma: no cover
    from ._observation import Channel, Observation, Series

QM_VOLTAGE = 1
QM_CURRENT = 2
QU_VOLTS = 6
QU_AMPS = 7


def _pyplot() -> Any:
    try:
        import matplotlib.pyplot as plt
    except ImportError as error:
        raise ImportError("corvalt's plots need matplotlib, which is not installed") from error
    return plt


def _concise_dates(ax: Any) -> None:
    import matplotlib.dates as mdates

    locator = mdates.AutoDateLocator()
    ax.xaxis.set_major_locator(locator)
    ax.xaxis.set_major_formatter(mdates.ConciseDateFormatter(locator))


def _decoded(series: "Series") -> Optional[np.ndarray]:
    try:
        values = series.values()
    except SeriesError:
        return None
    return values if len(values) else None


def _panel_of(channel: "Channel", series: "Series") -> Optional[str]:
    if channel.quantity_measured == QM_VOLTAGE or series.units == QU_VOLTS:
        return "voltage"
    if channel.quantity_measured == QM_CURRENT or series.units == QU_AMPS:
        return "current"
    return "other"


def _lines(observation: "Observation") -> Dict[str, List[tuple]]:
    """(times, values, label, units) per panel, for every decodable value
    series of a channel with a time base."""
    panels: Dict[str, List[tuple]] = {"voltage": [], "current": [], "other": []}
    for channel in observation.channels:
        base = channel.time_series
        if base is None or _decoded(base) is None:
            continue
        times = base.times()
        for series in channel.series:
            if series is base or series.is_time:
                continue
            values = _decoded(series)
            if values is None or len(values) != len(times):
                continue
            label = channel.name if len(channel.series) <= 2 else \
                f"{channel.name} {series.label}"
            panels[_panel_of(channel, series)].append(
                (times, values, label, series.units.label.lower()))
    return panels


def plot_waveform(observation: "Observation", **options: Any) -> Any:
    """Voltage and current panels (and one for other quantities, when
    present) sharing the time axis."""
    plt = _pyplot()
    panels = {name: lines for name, lines in _lines(observation).items() if lines}
    if not panels:
        raise SeriesError(f"{observation!r} has no series with times to plot")
    figure, axes = plt.subplots(len(panels), 1, sharex=True, squeeze=False,
                                figsize=options.pop("figsize", (9, 2.6 * len(panels) + 0.8)))
    for ax, (name, lines) in zip(axes[:, 0], panels.items()):
        for times, values, label, _ in lines:
            ax.plot(times, values, label=label, linewidth=1.0, **options)
        units = sorted({units for _, _, _, units in lines})
        ax.set_ylabel(f"{name} [{', '.join(units)}]")
        ax.legend(loc="upper right", fontsize="small", ncol=min(len(lines), 6))
        ax.grid(True, alpha=0.3)
    axes[-1, 0].set_xlabel("time")
    _concise_dates(axes[-1, 0])
    figure.suptitle(observation.name or f"observation {observation.index}")
    return figure


_BAND = ("MIN", "AVG", "MAX")


def plot_trend(observation: "Observation", ax: Any = None, **options: Any) -> Any:
    """Each channel's average as a line inside its min..max band; channels
    without MIN/AVG/MAX series show each value series as a line."""
    plt = _pyplot()
    if ax is None:
        figure, ax = plt.subplots(figsize=options.pop("figsize", (9, 4)))
    else:
        figure = ax.figure
    drawn = 0
    units: set = set()
    for channel in observation.channels:
        base = channel.time_series
        if base is None or _decoded(base) is None:
            continue
        times = base.times()
        found: Dict[str, np.ndarray] = {}
        others = []
        for series in channel.series:
            if series.is_time:
                continue
            values = _decoded(series)
            if values is None or len(values) != len(times):
                continue
            units.add(series.units.label.lower())
            if series.label in _BAND and series.label not in found:
                found[series.label] = values
            else:
                others.append((series, values))
        if "MIN" in found and "MAX" in found:
            band = ax.fill_between(times, found["MIN"], found["MAX"], alpha=0.25,
                                   label=f"{channel.name} min..max")
            if "AVG" in found:
                ax.plot(times, found["AVG"], color=band.get_facecolor()[0][:3],
                        linewidth=1.2, label=f"{channel.name} avg", **options)
            drawn += 1
        else:
            others.extend((None, found[key]) for key in found)
        for series, values in others:
            label = channel.name if series is None else f"{channel.name} {series.label}"
            ax.plot(times, values, linewidth=1.0, label=label, **options)
            drawn += 1
    if not drawn:
        raise SeriesError(f"{observation!r} has no series with times to plot")
    ax.set_ylabel(", ".join(sorted(units)))
    ax.set_xlabel("time")
    ax.grid(True, alpha=0.3)
    ax.legend(loc="best", fontsize="small")
    ax.set_title(observation.name or f"observation {observation.index}")
    _concise_dates(ax)
    return figure


def plot_observation(observation: "Observation", ax: Any = None, **options: Any) -> Any:
    """A trend or a waveform picture, as the observation's kind says."""
    if observation.kind == "trend":
        return plot_trend(observation, ax=ax, **options)
    return plot_waveform(observation, **options)
