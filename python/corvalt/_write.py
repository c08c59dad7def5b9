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


def _index_ns(frame: Any) -> np.ndarray:
    import pandas as pd

    index = frame.index
    if not isinstance(index, pd.DatetimeIndex):
        raise TypeError("corvalt.write takes wide frames indexed by a DatetimeIndex, "
                        "as Observation.to_dataframe() gives them")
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


def _frame_item(frame: Any, name: Optional[str]) -> tuple:
    """The description of one wide frame for the native writer."""
    import pandas as pd

    columns = frame.columns
    if not isinstance(columns, pd.MultiIndex) or columns.nlevels != 2:
        raise TypeError("a wide frame's columns are (channel, value type) pairs")
    ns = _index_ns(frame)
    metadata = frame.attrs.get("columns", {})
    day, seconds = _start(int(ns[0])) if len(ns) else (0, 0.0)
    offsets = (ns - ns[0]) / _NS_PER_SECOND if len(ns) else np.zeros(0)
    channels: Dict[str, List[Tuple[str, Any]]] = {}
    for position, (channel, label) in enumerate(columns):
        channels.setdefault(channel, []).append((str(label), position))
    described = []
    for channel, labels in channels.items():
        first = metadata.get((channel, labels[0][0]), {}) if metadata else {}
        series = []
        for label, position in labels:
            meta = metadata.get((channel, label), {}) if metadata else {}
            values = frame.iloc[:, position].to_numpy(dtype=np.float64)
            series.append(_series(label, meta, values))
        described.append((str(channel), first.get("phase_id", 0), first.get("quantity_type"),
                          first.get("quantity_measured"), offsets, series))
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
    or observation, or a sequence of them. compression: "zlib" (record
    bodies deflated) or "none". The file is written beside path and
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
