"""corvalt.write: frames and observations written as one PQDIF file
through the library's writer."""

from __future__ import annotations

import os
from typing import Any, Dict, Iterable, List, Optional, Tuple, Union

import numpy as np

from . import _reader, _times
from ._observation import Observation

_NS_PER_SECOND = 1_000_000_000
_NS_PER_DAY = 86_400 * _NS_PER_SECOND


def _start(first_ns: int) -> Tuple[int, float]:
    """A time in nanoseconds since 1970 as the stored (day, seconds) that
    reads back as exactly that time."""
    since = first_ns - _times.epoch_ns(_times.DEFAULT_EPOCH)
    day, rest = divmod(since, _NS_PER_DAY)
    if day < 0 or day > 0xFFFFFFFF:
        raise ValueError("a frame's first time lies outside the stored range of days")
    return int(day), rest / _NS_PER_SECOND


def _index_ns(frame: Any) -> Optional[np.ndarray]:
    """The frame's times in nanoseconds since 1970, or None for a frame of
    numbered samples (the wide frame of channels without a time series)."""
    import pandas as pd

    index = frame.index
    if isinstance(index, pd.RangeIndex) and index.start == 0 and index.step == 1:
        return None
    if not isinstance(index, pd.DatetimeIndex):
        raise TypeError("corvalt.write takes wide frames indexed by a DatetimeIndex "
                        "(or numbered samples), as Observation.to_dataframe() gives them")
    if index.tz is not None:
        index = index.tz_convert("UTC").tz_localize(None)
    if len(index) and index.hasnans:
        raise ValueError("a frame's index holds NaT, which has no stored time")
    return index.asi8


def _series(label: str, meta: Dict[str, Any], values: np.ndarray) -> tuple:
    """(units, value type or None, label, characteristic, values): the
    writer names the value type by the label when no value type is given."""
    return (meta.get("units_id", 0), meta.get("value_type"), label, meta.get("characteristic"),
            np.ascontiguousarray(values, dtype=np.float64))


def _in_place(series: List[tuple], metas: List[Dict[str, Any]], timed: bool
              ) -> Tuple[int, List[tuple]]:
    """The value series in the order of the positions the metadata gives
    them among the channel's series, and the position of the time series
    (the one they leave; -1 without one); the columns' order, after the
    time series, when the metadata does not give them all."""
    wanted = [meta.get("series_index") for meta in metas]
    count = len(series) + (1 if timed else 0)
    if None in wanted or len(set(wanted)) != len(wanted) or \
            not all(isinstance(w, int) and 0 <= w < count for w in wanted):
        return (0 if timed else -1), series
    ordered = [s for _, s in sorted(zip(wanted, series), key=lambda pair: pair[0])]
    left = sorted(set(range(count)) - set(wanted))
    return (left[0] if timed else -1), ordered


def _frame_item(frame: Any, name: Optional[str]) -> tuple:
    """The description of one wide frame for the native writer."""
    import pandas as pd

    columns = frame.columns
    if not isinstance(columns, pd.MultiIndex) or columns.nlevels != 2:
        raise TypeError("a wide frame's columns are (channel, value type) pairs")
    ns = _index_ns(frame)
    metadata = frame.attrs.get("columns", {})
    day, seconds = _start(int(ns[0])) if ns is not None and len(ns) else (0, 0.0)
    offsets = None
    if ns is not None:
        offsets = (ns - ns[0]) / _NS_PER_SECOND if len(ns) else np.zeros(0)
    # Columns go to their channel by the channel index the metadata gives
    # (channels may share a name), else by name.
    channels: Dict[Any, List[Tuple[str, int]]] = {}
    names: Dict[Any, str] = {}
    for position, (channel, label) in enumerate(columns):
        meta = metadata.get((channel, label), {}) if metadata else {}
        key = ("index", meta["channel_index"]) if "channel_index" in meta else ("name", channel)
        channels.setdefault(key, []).append((str(label), position))
        # The channel's own name; the column's may carry a number that
        # tells channels of one name apart.
        names.setdefault(key, str(meta.get("channel", channel)))
    described = []
    for key, labels in channels.items():
        metas = [metadata.get(columns[position], {}) if metadata else {}
                 for _, position in labels]
        series = [_series(label, meta, frame.iloc[:, position].to_numpy(dtype=np.float64))
                  for (label, position), meta in zip(labels, metas)]
        first = metas[0]
        time_position, ordered = _in_place(series, metas, offsets is not None)
        described.append((names[key], first.get("phase_id", 0), first.get("quantity_type"),
                          first.get("quantity_measured"), offsets, time_position, ordered,
                          first.get("group_id")))
    title = name if name is not None else frame.attrs.get("observation", "")
    return (str(title), day, seconds, described)


def write(path: Union[str, "os.PathLike[str]"], frames_or_observations: Any,
          compression: str = "zlib") -> None:
    """Writes wide frames and observations as one PQDIF file at path.

    Each wide frame, as ``Observation.to_dataframe()`` gives it (a
    DatetimeIndex, columns (channel, value type), ``attrs["columns"]``
    with units, phases and the rest), becomes one observation, which
    reads back as an equal frame. An Observation of an open file is
    written as it is, with its data source and monitor settings. One frame
    or observation, or a sequence of them, written in that order. Times
    are stored counting days from 1899-12-30 (the default epoch of
    corvalt.open). compression: "zlib" (record bodies deflated) or
    "none". The file is written beside path and
    renamed onto it, so a failure (WriteError) leaves nothing behind.
    """
    items = frames_or_observations
    if isinstance(items, Observation) or hasattr(items, "columns"):
        items = [items]
    described: List[Any] = []
    for item in items:
        if isinstance(item, Observation):
            described.append(item._link.reader)
        elif hasattr(item, "columns") and hasattr(item, "index"):
            described.append(_frame_item(item, None))
        else:
            raise TypeError(f"corvalt.write takes wide frames and Observations, "
                            f"not {type(item).__name__}")
    _reader.write_file(os.fspath(path), described, compression)
