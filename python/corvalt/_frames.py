"""pandas views of observations: the wide frame indexed by time, the long
frame of every value, and one channel's series."""

from __future__ import annotations

from collections.abc import Mapping
from typing import TYPE_CHECKING, Any, Dict, Iterator, List, Optional, Tuple, Union

import numpy as np

from .errors import SeriesError

if TYPE_CHECKING:  # pragma: no cover
    import pandas

    from ._names import Identifier
    from ._observation import Channel, Observation, Series


def pandas_module() -> Any:
    """pandas, or an ImportError that says who needs it."""
    try:
        import pandas
    except ImportError as error:
        raise ImportError("corvalt's DataFrame views: Observation.to_dataframe "
                          "needs pandas, which is not installed") from error
    return pandas


def series_label(series: "Series") -> str:
    """The series' short name ("MIN", "AVG", "VAL"), or its value type's
    GUID text."""
    return series.label


def _channel_metadata(channel: "Channel") -> Dict[str, Any]:
    return {
        "channel": channel.name,
        "channel_index": channel.index,
        "phase": str(channel.phase),
        "phase_id": channel.phase.raw,
        "quantity_measured": str(channel.quantity_measured),
        "quantity_type": str(channel.quantity_type),
    }


def _series_metadata(shared: Dict[str, Any], series: "Series") -> tuple:
    """The parts of a column's metadata, merged when the column is looked
    up (most frames are used without it)."""
    return (shared, series.index, series._description().names)


class ColumnMetadata(Mapping):
    """frame.attrs["columns"]: for each column, a dict of what its bare
    numbers need to be read (channel, channel_index, series_index, units,
    units_id, phase, phase_id, quantity_measured, quantity_type, value_type,
    characteristic)."""

    def __init__(self, parts: Dict[Tuple[str, str], tuple]) -> None:
        self._parts = parts
        self._merged: Dict[Tuple[str, str], Dict[str, Any]] = {}

    def __getitem__(self, key: Tuple[str, str]) -> Dict[str, Any]:
        found = self._merged.get(key)
        if found is None:
            shared, series_index, names = self._parts[key]
            found = {**shared, "series_index": series_index, **names}
            self._merged[key] = found
        return found

    def __iter__(self) -> Iterator[Tuple[str, str]]:
        return iter(self._parts)

    def __len__(self) -> int:
        return len(self._parts)

    def __repr__(self) -> str:
        return f"ColumnMetadata({dict(self)!r})"


def column_metadata(channel: "Channel", series: "Series") -> Dict[str, Any]:
    """What a column's bare numbers need to be read: units, phase and the
    rest, by name, with the raw values."""
    shared, series_index, names = _series_metadata(_channel_metadata(channel), series)
    return {**shared, "series_index": series_index, **names}


def _values_or_skip(series: "Series", skip_missing: bool) -> Optional[np.ndarray]:
    try:
        return series.values()
    except SeriesError:
        if not skip_missing:
            raise
        return None


def _unique(label: str, taken: set, index: int) -> str:
    return label if label not in taken else f"{label}#{index}"


def wide_frame(observation: "Observation", skip_missing: bool) -> "pandas.DataFrame":
    """One column per (channel, value type), indexed by absolute time."""
    pd = pandas_module()
    # Channels that share one time series (a waveform event's) share one
    # index; different time bases are joined on time.
    blocks: List[Tuple[np.ndarray, Dict[Tuple[str, str], np.ndarray]]] = []
    untimed: Dict[Tuple[str, str], np.ndarray] = {}
    metadata: Dict[Tuple[str, str], tuple] = {}
    channel_names: set = set()
    # The block of each (units, raw time values), so that channels whose
    # time series hold the same numbers (bit for bit) share one converted
    # time base.
    raw_bases: Dict[Tuple[int, bytes], int] = {}
    for channel in observation.channels:
        name = _unique(channel.name, channel_names, channel.index)
        channel_names.add(name)
        time_series = channel.time_series
        raw_times = None if time_series is None else _values_or_skip(time_series, skip_missing)
        columns: Dict[Tuple[str, str], np.ndarray] = {}
        labels: set = set()
        shared = _channel_metadata(channel)
        for series in channel.series:
            if series is time_series:
                continue
            values = _values_or_skip(series, skip_missing)
            if values is None:
                continue
            label = _unique(series_label(series), labels, series.index)
            labels.add(label)
            columns[(name, label)] = values
            metadata[(name, label)] = _series_metadata(shared, series)
        if raw_times is None:
            untimed.update(columns)
            continue
        key = (time_series.units.raw, raw_times.tobytes())
        position = raw_bases.get(key)
        if position is not None:
            blocks[position][1].update(columns)
        else:
            raw_bases[key] = len(blocks)
            blocks.append((time_series.times_of(raw_times), columns))
    frames = [_block_frame(pd, times, columns) for times, columns in blocks]
    if not frames and untimed:
        # No channel has a time base: the samples are numbered instead.
        rows = max(len(values) for values in untimed.values())
        frame = _block_frame(pd, np.arange(rows), untimed)
        frame.index = pd.RangeIndex(rows, name="sample")
        untimed = {}
    elif not frames:
        index = pd.DatetimeIndex([], dtype="datetime64[ns]", name="time")
        frame = _block_frame(pd, index.values, {})
    elif len(frames) == 1:
        frame = frames[0]
    else:
        frame = pd.concat(frames, axis=1, join="outer", copy=False).sort_index()
    if untimed:
        rows = len(frame.index)
        for key, values in untimed.items():
            if len(values) not in (0, rows):
                raise SeriesError(
                    f"{key[0]}/{key[1]} of {observation!r} has {len(values)} values and "
                    f"no time series of its own, so it has no place in the frame's "
                    f"{rows} rows; read it with form='long'")
            frame[key] = values if len(values) else np.full(rows, np.nan)
    frame.attrs["columns"] = ColumnMetadata({key: metadata[key] for key in frame.columns})
    frame.attrs["observation"] = observation.name
    return frame


def _column_index(pd: Any, keys: List[Tuple[str, str]]) -> Any:
    """The two-level column index of keys, built from its codes (pandas'
    own factorizing costs more than the rest of a frame)."""
    levels: Tuple[Dict[str, int], Dict[str, int]] = ({}, {})
    codes: Tuple[List[int], List[int]] = ([], [])
    for key in keys:
        for level in (0, 1):
            codes[level].append(levels[level].setdefault(key[level], len(levels[level])))
    return pd.MultiIndex(levels=[pd.Index(list(levels[0]), dtype=object),
                                 pd.Index(list(levels[1]), dtype=object)],
                         codes=[np.asarray(codes[0], dtype=np.int64),
                                np.asarray(codes[1], dtype=np.int64)],
                         names=["channel", "value_type"], verify_integrity=False)


def _block_frame(pd: Any, times: np.ndarray, columns: Dict[Tuple[str, str], np.ndarray]
                 ) -> "pandas.DataFrame":
    rows = len(times)
    index = (pd.DatetimeIndex(times, name="time", copy=False)
             if times.dtype.kind == "M" else pd.Index(times))
    header = _column_index(pd, list(columns))
    if not columns:
        return pd.DataFrame(index=index, columns=header, dtype=np.float64)
    # One (columns x rows) block, which pandas keeps as it is: each
    # series is copied once, a series that stores nothing becomes NaN.
    block = np.empty((len(columns), rows), dtype=np.float64)
    for position, (key, values) in enumerate(columns.items()):
        if len(values) == rows:
            block[position] = values
        elif len(values) == 0:
            block[position] = np.nan
        else:
            raise SeriesError(f"{key[0]}/{key[1]} has {len(values)} values for "
                              f"{rows} times; read it with form='long'")
    return pd.DataFrame(block.T, index=index, columns=header, copy=False)


LONG_COLUMNS = ["channel", "channel_name", "series", "value_type", "sample", "value"]


def long_frame(observation: "Observation", skip_missing: bool) -> "pandas.DataFrame":
    """One row per value; the text columns are categorical."""
    pd = pandas_module()
    chunks: List[np.ndarray] = []
    channels: List[int] = []
    series_indices: List[int] = []
    names: List[str] = []
    value_types: List[str] = []
    for channel in observation.channels:
        for series in channel.series:
            values = _values_or_skip(series, skip_missing)
            if values is None:
                continue
            chunks.append(values)
            channels.append(channel.index)
            series_indices.append(series.index)
            names.append(channel.name)
            value_types.append(str(series.value_type.raw))
    if not chunks:
        return pd.DataFrame(columns=LONG_COLUMNS)
    lengths = np.fromiter((len(c) for c in chunks), dtype=np.int64, count=len(chunks))
    starts = np.cumsum(lengths) - lengths
    total = int(lengths.sum())

    def categorical(texts: List[str]) -> Any:
        categories, codes = np.unique(np.asarray(texts, dtype=object), return_inverse=True)
        return pd.Categorical.from_codes(np.repeat(codes, lengths), categories=categories)

    return pd.DataFrame({
        "channel": np.repeat(np.asarray(channels, dtype=np.int64), lengths),
        "channel_name": categorical(names),
        "series": np.repeat(np.asarray(series_indices, dtype=np.int64), lengths),
        "value_type": categorical(value_types),
        "sample": np.arange(total, dtype=np.int64) - np.repeat(starts, lengths),
        "value": np.concatenate(chunks),
    }, columns=LONG_COLUMNS)


def pick_series(channel: "Channel", value_type: Union[str, "Identifier", None]) -> "Series":
    """The channel's series of that value type (label, name or GUID text),
    or its only value series."""
    candidates = [s for s in channel.series if not s.is_time]
    if value_type is not None:
        wanted = str(getattr(value_type, "raw", value_type))
        candidates = [s for s in candidates
                      if wanted in (s.label, str(s.value_type), str(s.value_type.raw))]
        if not candidates:
            raise ValueError(f"{channel!r} has no series of value type {wanted!r}")
    if len(candidates) != 1:
        labels = [series_label(s) for s in candidates]
        raise ValueError(f"{channel!r} has {len(candidates)} value series {labels}; "
                         "pick one with value_type=")
    return candidates[0]


def channel_series(channel: "Channel", value_type: Union[str, "Identifier", None]
                   ) -> "pandas.Series":
    """One series of a channel indexed by the channel's times."""
    pd = pandas_module()
    series = pick_series(channel, value_type)
    values = series.values()
    times = channel.times()
    if len(values) != len(times):
        raise SeriesError(f"{series!r} has {len(values)} values for {len(times)} times")
    result = pd.Series(values, index=pd.DatetimeIndex(times, name="time", copy=False),
                       name=(channel.name, series_label(series)), copy=False)
    result.attrs.update(column_metadata(channel, series))
    return result
