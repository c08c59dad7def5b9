"""matplotlib pictures of observations, on the conventions of the tool's
report page: each phase in its conductor colour (IEC 60445: L1 brown, L2
black, L3 grey, neutral blue; line-to-line quantities dashed in their first
phase's colour), units on both axes, a waveform event zoomed to the event
with its half-cycle RMS envelope, a trigger marker and its residual and
duration, and a trend as each channel's min/avg/max band that breaks at
gaps longer than 1.5 recording intervals."""

from __future__ import annotations

import datetime
import fnmatch
from typing import TYPE_CHECKING, Any, Dict, Iterable, List, Optional, Sequence, Tuple

import numpy as np

from .errors import SeriesError

if TYPE_CHECKING:  # pragma: no cover
    from ._observation import Channel, Observation, Series

QM_VOLTAGE = 1
QM_CURRENT = 2
QU_VOLTS = 6
QU_AMPS = 7

PHASE_COLOURS = {1: "#8c510a", 5: "#8c510a", 2: "#1a1a1a", 6: "#1a1a1a",
                 3: "#8a8a8a", 7: "#8a8a8a", 4: "#2166ac"}
OTHER_COLOUR = "#7b3294"
LINE_TO_LINE = (5, 6, 7)
TRIGGER_COLOUR = "#d6604d"

# Cycles shown before an event begins and after it ends.
CYCLES_AROUND = 3.0
# A step longer than this many recording intervals is a gap.
GAP_INTERVALS = 1.5

_BAND = ("MIN", "AVG", "MAX")


def phase_colour(phase: int) -> str:
    """The colour a phase (an ID_PHASE_ value) is drawn in."""
    return PHASE_COLOURS.get(int(phase), OTHER_COLOUR)


def phase_style(phase: int) -> Dict[str, Any]:
    """matplotlib line options for a phase: its colour, dashed when it is
    line-to-line."""
    style: Dict[str, Any] = {"color": phase_colour(phase)}
    if int(phase) in LINE_TO_LINE:
        style["linestyle"] = "--"
    return style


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


def _units(series: "Series") -> str:
    """The units' symbol ("V"), else their short name ("perunit")."""
    from ._reader import units_symbol

    return units_symbol(int(series.units.raw)) or series.units.label.lower()


def _is_voltage(channel: "Channel", series: "Series") -> bool:
    return channel.quantity_measured == QM_VOLTAGE or series.units == QU_VOLTS


def _is_current(channel: "Channel", series: "Series") -> bool:
    return channel.quantity_measured == QM_CURRENT or series.units == QU_AMPS


def select_channels(observation: "Observation",
                    channels: Optional[Iterable[Any]]) -> List["Channel"]:
    """The observation's channels that `channels` names: Channel objects,
    indices, names or globs of names ("V*"), matched without regard to
    case; all of them when None. A name that matches nothing raises
    SeriesError naming the channels there are."""
    every = list(observation.channels)
    if channels is None:
        return every
    if isinstance(channels, (str, int)) or hasattr(channels, "series"):
        channels = [channels]
    chosen: List["Channel"] = []
    for wanted in channels:
        if hasattr(wanted, "series"):
            found = [wanted]
        elif isinstance(wanted, (int, np.integer)):
            found = [c for c in every if c.index == int(wanted)]
        else:
            pattern = str(wanted).lower()
            found = [c for c in every if fnmatch.fnmatchcase(c.name.lower(), pattern)]
        if not found:
            names = ", ".join(c.name for c in every)
            raise SeriesError(f"no channel {wanted!r} in {observation!r}; "
                              f"the channels are {names}")
        chosen.extend(c for c in found if c not in chosen)
    return chosen


class _Event:
    """Where an event observation's plot is anchored: its trigger offset
    from the start (seconds), and the disturbances it holds as the events
    listing finds them (start and duration in seconds from the start,
    residual, reference), else what its characteristics store."""

    def __init__(self, observation: "Observation", nominal: Optional[float]) -> None:
        trigger = observation.trigger
        start_day, start_seconds = observation._link.stored_start
        self.trigger: Optional[float] = None
        if trigger is not None and np.isfinite(trigger.time):
            # From the stored day and seconds, which fractional days would
            # blur by a microsecond.
            day, seconds = trigger._stored
            self.trigger = (day - start_day) * 86400.0 + (seconds - start_seconds)
        self.origin = self.trigger if self.trigger is not None else 0.0
        self.spans: List[Tuple[float, float]] = []  # (start, duration)
        self.words: List[str] = []
        self.levels: List[Tuple[float, str]] = []  # envelope levels, volts
        for row in _rows_of(observation, nominal):
            duration = row["computed_duration_s"] or row["duration_s"]
            day, seconds = row["_stored_time"]
            start = (day - start_day) * 86400.0 + (seconds - start_seconds)
            if duration is not None:
                self.spans.append((start, duration))
            self.words.append(_row_words(row, duration))
            residual, reference = row["residual_percent"], row["reference"]
            if residual is not None and reference:
                self.levels.append((residual / 100.0 * reference,
                                    f"residual {residual:.3g} %"))
            if reference and not any(label.startswith("90") for _, label in self.levels):
                self.levels += [(0.9 * reference, "90 % (dip)"), (1.1 * reference, "110 % (swell)")]
        if not self.words:
            self._stored(observation)

    def _stored(self, observation: "Observation") -> None:
        words = []
        if observation.magnitude is not None:
            words.append(f"magnitude {observation.magnitude:.4g}")
        if observation.duration is not None:
            words.append(f"duration {observation.duration:.4g} s")
            if self.trigger is not None:
                self.spans.append((self.trigger, observation.duration))
        if words:
            self.words.append(", ".join(words))

    @property
    def x_label(self) -> str:
        return ("time from trigger [ms]" if self.trigger is not None
                else "time from start [ms]")

    def annotation(self) -> str:
        return "; ".join(self.words)


def _rows_of(observation: "Observation", nominal: Optional[float]) -> List[Dict[str, Any]]:
    from . import _analysis
    from .errors import CorvaltError

    try:
        return _analysis.observation_event_rows(observation, nominal)
    except CorvaltError:
        return []


def _row_words(row: Dict[str, Any], duration: Optional[float]) -> str:
    words = []
    if row["residual_percent"] is not None:
        text = f"residual {row['residual_percent']:.3g} %"
        if row["reference"]:
            text += f" of {row['reference']:.6g} V ({row['reference_source']})"
        words.append(text)
    if duration is not None:
        words.append(f"duration {duration:.4g} s")
    if row["itic"] is not None:
        words.append(f"ITIC {row['itic']}")
    if row["semi_f47"] is not None:
        words.append(f"SEMI F47 {row['semi_f47']}")
    return ", ".join(words)


def _window_seconds(event: _Event, frequency: Optional[float],
                    window: Optional[Tuple[Any, Any]],
                    observation: "Observation") -> Tuple[float, float]:
    """The window in seconds from the observation's start: the given one,
    else the events (and the trigger) with a few cycles either side, else
    everything."""
    if window is not None:
        return (_seconds_of(window[0], event, observation, -np.inf),
                _seconds_of(window[1], event, observation, np.inf))
    if not event.spans:
        return (-np.inf, np.inf)
    cycle = 1.0 / (frequency if frequency else 50.0)
    starts = [start for start, _ in event.spans]
    ends = [start + duration for start, duration in event.spans]
    if event.trigger is not None:
        starts.append(event.trigger)
    return (min(starts) - CYCLES_AROUND * cycle, max(ends) + CYCLES_AROUND * cycle)


def _seconds_of(value: Any, event: _Event, observation: "Observation",
                default: float) -> float:
    """A window edge as seconds from the observation's start: a number is
    seconds on the plot's axis (from the trigger, else the start); a
    datetime, datetime64 or ISO text an absolute time."""
    if value is None:
        return default
    if isinstance(value, (int, float, np.integer, np.floating)):
        return float(value) + event.origin
    if isinstance(value, str):
        value = np.datetime64(value)
    if isinstance(value, datetime.datetime):
        value = np.datetime64(value)
    start = observation.start_time
    return float((np.datetime64(value, "ns") - start) / np.timedelta64(1, "s"))


def _envelopes(observation: "Observation", nominal: Optional[float]
               ) -> Dict[int, Tuple[np.ndarray, np.ndarray]]:
    """Each voltage waveform channel's Urms(1/2) by channel index, as the
    library computes it to find events."""
    from .errors import CorvaltError

    try:
        found = observation._link.reader.envelopes(nominal)
    except CorvaltError:
        return {}
    return {channel: (np.asarray(times), np.asarray(rms))
            for channel, times, rms in found if len(times)}


class _Trace:
    """One channel's waveform: seconds from the start and its values."""

    def __init__(self, channel: "Channel", series: "Series", seconds: np.ndarray,
                 values: np.ndarray) -> None:
        self.channel = channel
        self.label = channel.name
        self.phase = channel.phase_id
        self.units = _units(series)
        self.voltage = _is_voltage(channel, series)
        self.current = not self.voltage and _is_current(channel, series)
        self.seconds = seconds
        self.values = values
        self.frequency = channel.frequency


def _traces(channels: Sequence["Channel"]) -> List[_Trace]:
    traces = []
    for channel in channels:
        base = channel.time_series
        seconds = None if base is None else _decoded(base)
        if seconds is None or base.units.raw != 2:  # seconds from the start
            continue
        for series in channel.series:
            if series is base or series.is_time:
                continue
            values = _decoded(series)
            if values is not None and len(values) == len(seconds):
                traces.append(_Trace(channel, series, seconds, values))
                break  # a channel's first value series is its waveform
    return traces


def _mark_event(ax: Any, event: _Event, first: bool) -> None:
    if event.trigger is not None:
        ax.axvline(0.0, color=TRIGGER_COLOUR, linestyle="--", linewidth=1.2,
                   label="trigger" if first else None)
    for number, (start, duration) in enumerate(event.spans):
        ax.axvspan((start - event.origin) * 1e3, (start + duration - event.origin) * 1e3,
                   color=TRIGGER_COLOUR, alpha=0.10,
                   label=f"duration {duration:.4g} s" if first and number == 0 else None)


def _mark_levels(ax: Any, event: _Event) -> None:
    for volts, label in event.levels:
        ax.axhline(volts, color="#2166ac", linestyle=":", linewidth=1.0)
        ax.annotate(label, xy=(1.0, volts), xycoords=("axes fraction", "data"),
                    xytext=(-4, 3), textcoords="offset points", ha="right",
                    fontsize="small", color="#2166ac")


def _draw(ax: Any, trace: _Trace, event: _Event, window: Tuple[float, float],
          seconds: Optional[np.ndarray] = None, values: Optional[np.ndarray] = None,
          **options: Any) -> bool:
    seconds = trace.seconds if seconds is None else seconds
    values = trace.values if values is None else values
    keep = (seconds >= window[0]) & (seconds <= window[1])
    if not keep.any():
        return False
    ax.plot((seconds[keep] - event.origin) * 1e3, values[keep], label=trace.label,
            linewidth=1.0, **{**phase_style(trace.phase), **options})
    return True


def plot_waveform(observation: "Observation", channels: Optional[Iterable[Any]] = None,
                  window: Optional[Tuple[Any, Any]] = None, envelope: bool = True,
                  nominal: Optional[float] = None, **options: Any) -> Any:
    """One panel per voltage channel, the currents together, and (with
    envelope) the voltages' half-cycle RMS, sharing a time axis in ms from
    the trigger, zoomed to the event or to `window`."""
    plt = _pyplot()
    traces = _traces(select_channels(observation, channels))
    if not traces:
        raise SeriesError(f"{observation!r} has no series with times to plot")
    event = _Event(observation, nominal)
    frequency = next((t.frequency for t in traces if t.frequency), None)
    span = _window_seconds(event, frequency, window, observation)
    voltages = [t for t in traces if t.voltage]
    others = [t for t in traces if not t.voltage]
    envelopes = []
    if envelope:
        found = _envelopes(observation, nominal)
        envelopes = [(t, found[t.channel.index]) for t in voltages if t.channel.index in found]
    panels: List[Tuple[str, List[Tuple[_Trace, Any]]]] = []
    if envelopes:
        panels.append(("envelope", envelopes))
    panels.extend(("voltage", [(t, None)]) for t in voltages)
    if others:
        panels.append(("current" if all(t.current for t in others) else "other",
                       [(t, None) for t in others]))
    figure, axes = plt.subplots(len(panels), 1, sharex=True, squeeze=False,
                                figsize=options.pop("figsize", (9, 1.9 * len(panels) + 1.0)))
    for number, (ax, (kind, drawn)) in enumerate(zip(axes[:, 0], panels)):
        for trace, rms in drawn:
            if rms is None:
                _draw(ax, trace, event, span, **options)
            else:
                _draw(ax, trace, event, span, rms[0], rms[1], **options)
        units = drawn[0][0].units
        name = {"envelope": "Urms(1/2)", "voltage": drawn[0][0].label,
                "current": "current", "other": "value"}[kind]
        ax.set_ylabel(f"{name} [{units}]")
        _mark_event(ax, event, number == 0)
        if kind == "envelope":
            _mark_levels(ax, event)
        ax.grid(True, alpha=0.3)
        ax.legend(loc="upper right", fontsize="small", ncol=min(len(drawn) + 2, 6))
    axes[-1, 0].set_xlabel(event.x_label)
    title = observation.name or f"observation {observation.index}"
    words = event.annotation()
    figure.suptitle(title + (f"\n{words}" if words else ""))
    return figure


def break_at_gaps(times: np.ndarray, *series: np.ndarray) -> Tuple[np.ndarray, ...]:
    """times (datetime64 or numbers) and each series with a NaN value (NaT
    time) inserted in the middle of every step longer than 1.5 recording
    intervals (the median step), which matplotlib draws as a break."""
    if len(times) < 3:
        return (times, *series)
    steps = np.diff(times)
    positive = steps[steps > steps.dtype.type(0)]
    if not len(positive):
        return (times, *series)
    interval = np.median(positive.astype(np.float64))
    gaps = np.nonzero(steps.astype(np.float64) > GAP_INTERVALS * interval)[0] + 1
    if not len(gaps):
        return (times, *series)
    middles = times[gaps - 1] + (times[gaps] - times[gaps - 1]) / 2
    out_times = np.insert(times, gaps, middles)
    out = [np.insert(s.astype(np.float64), gaps, np.nan) for s in series]
    return (out_times, *out)


def plot_trend(observation: "Observation", ax: Any = None,
               channels: Optional[Iterable[Any]] = None,
               window: Optional[Tuple[Any, Any]] = None, **options: Any) -> Any:
    """Each channel's average as a line inside its min..max band in its
    phase's colour, broken at gaps; channels without MIN/AVG/MAX series
    show each value series as a line."""
    plt = _pyplot()
    if ax is None:
        figure, ax = plt.subplots(figsize=options.pop("figsize", (9, 4)))
    else:
        figure = ax.figure
    drawn = 0
    units: set = set()
    for channel in select_channels(observation, channels):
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
            units.add(_units(series))
            if series.label in _BAND and series.label not in found:
                found[series.label] = values
            else:
                others.append((series.label, values))
        keep = _time_window(times, window)
        style = phase_style(channel.phase_id)
        if "MIN" in found and "MAX" in found:
            t, low, high, *mid = break_at_gaps(times[keep], found["MIN"][keep],
                                               found["MAX"][keep],
                                               *([found["AVG"][keep]] if "AVG" in found else []))
            ax.fill_between(t, low, high, alpha=0.25, color=style["color"], linewidth=0,
                            label=f"{channel.name} min..max")
            if mid:
                ax.plot(t, mid[0], linewidth=1.2, label=f"{channel.name} avg",
                        **{**style, **options})
            drawn += 1
        else:
            others.extend(found.items())
        for label, values in others:
            t, v = break_at_gaps(times[keep], values[keep])
            ax.plot(t, v, linewidth=1.0, label=f"{channel.name} {label}",
                    **{**style, **options})
            drawn += 1
    if not drawn:
        raise SeriesError(f"{observation!r} has no series with times to plot")
    ax.set_ylabel(f"{_quantity_of(observation)} [{', '.join(sorted(units))}]")
    ax.set_xlabel("time")
    ax.grid(True, alpha=0.3)
    ax.legend(loc="best", fontsize="small")
    ax.set_title(observation.name or f"observation {observation.index}")
    _concise_dates(ax)
    return figure


def _quantity_of(observation: "Observation") -> str:
    kinds = {c.quantity_measured.label.lower() for c in observation.channels
             if c.quantity_measured.name is not None}
    return ", ".join(sorted(kinds)) if kinds else "value"


def _time_window(times: np.ndarray, window: Optional[Tuple[Any, Any]]) -> np.ndarray:
    keep = np.ones(len(times), dtype=bool)
    if window is None:
        return keep
    if window[0] is not None:
        keep &= times >= np.datetime64(window[0], "ns")
    if window[1] is not None:
        keep &= times <= np.datetime64(window[1], "ns")
    return keep


def plot_observation(observation: "Observation", ax: Any = None, channels: Any = None,
                     window: Optional[Tuple[Any, Any]] = None, envelope: bool = True,
                     nominal: Optional[float] = None, **options: Any) -> Any:
    """A trend or a waveform picture, as the observation's kind says."""
    if observation.kind == "trend":
        return plot_trend(observation, ax=ax, channels=channels, window=window, **options)
    return plot_waveform(observation, channels=channels, window=window, envelope=envelope,
                         nominal=nominal, **options)
