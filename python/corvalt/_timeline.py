"""One timeline of many observations and files: a row per time and a
column per (channel, value type), merged and named by the library's own
timeline, the one behind ``corvalt export --timeline``, so both give the
same rows and values. Gaps are NaN, never filled."""

from __future__ import annotations

import datetime
import fnmatch
import os
from typing import (TYPE_CHECKING, Any, Dict, Iterable, List, Optional, Sequence, Tuple,
                    Union)

import numpy as np

from . import _reader
from ._frames import column_metadata, pandas_module
from ._times import TimeRangeError, epoch_ns

if TYPE_CHECKING:  # pragma: no cover
    from ._file import File
    from ._observation import Channel, Observation, Series

#: One criterion's values: a text, or several of which any may match.
Wanted = Union[None, str, int, Sequence[Union[str, int]]]

_NS_MIN = np.iinfo(np.int64).min + 1
_NS_MAX = np.iinfo(np.int64).max


class Selection:
    """Which channels and series a timeline holds, as the tool's
    selection options choose them: each criterion takes one value or a
    list of which any may match, case-insensitively; None keeps all.

    channels: an index, a name or a glob of names ("Va*"), matched against
    the channel's stored name and its label ("Va HD h2"); phases: "AN" or
    "ID_PHASE_AN"; quantities: the quantity measured or the quantity type
    ("voltage", "valuelog"); value_types: the label ("AVG"), the writer's
    name, the dictionary name or GUID text; characteristics: "RMS" or
    "ID_QC_RMS"."""

    def __init__(self, channels: Wanted = None, phases: Wanted = None,
                 quantities: Wanted = None, value_types: Wanted = None,
                 characteristics: Wanted = None) -> None:
        self.channels = _listed(channels)
        self.phases = _listed(phases)
        self.quantities = _listed(quantities)
        self.value_types = _listed(value_types)
        self.characteristics = _listed(characteristics)

    def channel_kept(self, channel: "Channel", label: str) -> bool:
        """Whether the channel, labelled so among its observation's
        channels, meets every channel criterion."""
        if self.channels is not None and not any(
                _names_channel(wanted, channel, label) for wanted in self.channels):
            return False
        if self.phases is not None and not _any_identifier(self.phases, channel.phase):
            return False
        return self.quantities is None or _any_identifier(
            self.quantities, channel.quantity_measured, channel.quantity_type)

    def series_kept(self, series: "Series") -> bool:
        """Whether the series is a value series (no time series) that
        meets every series criterion."""
        if series.is_time:
            return False
        if self.value_types is not None:
            texts = [series.label, series.value_type_name or ""]
            if not (_any_identifier(self.value_types, series.value_type)
                    or any(_same(w, t) for w in self.value_types for t in texts if t)):
                return False
        return self.characteristics is None or _any_identifier(self.characteristics,
                                                               series.characteristic)


def _listed(wanted: Wanted) -> Optional[List[str]]:
    if wanted is None:
        return None
    if isinstance(wanted, (str, int)):
        return [str(wanted)]
    return [str(w) for w in wanted]


def _same(wanted: str, text: str) -> bool:
    return wanted.casefold() == text.casefold()


def _any_identifier(wanted: List[str], *identifiers: Any) -> bool:
    return any(_same(w, text) for w in wanted for identifier in identifiers
               for text in (identifier.label, str(identifier), str(identifier.raw)))


def _names_channel(wanted: str, channel: "Channel", label: str) -> bool:
    if wanted.isdigit():
        return int(wanted) == channel.index
    pattern = wanted.casefold()
    return any(fnmatch.fnmatchcase(name.casefold(), pattern) for name in (channel.name, label))


Part = Tuple["Observation", np.ndarray, np.ndarray]


def selected_parts(files: Iterable["File"], selection: Selection,
                   kinds: Optional[Sequence[str]] = None) -> List[Part]:
    """Each observation of the files (of those kinds, when given) with the
    channel and series indices of the value series the selection keeps, in
    file, channel and series order; descriptions only."""
    parts: List[Part] = []
    for f in files:
        for observation in f.observations:
            if kinds is not None and observation.kind not in kinds:
                continue
            labels = observation._link.reader.channel_labels()
            channels: List[int] = []
            series: List[int] = []
            for channel in observation.channels:
                if not selection.channel_kept(channel, labels[channel.index]):
                    continue
                for s in channel.series:
                    if selection.series_kept(s):
                        channels.append(channel.index)
                        series.append(s.index)
            if channels:
                parts.append((observation, np.asarray(channels, dtype=np.intc),
                              np.asarray(series, dtype=np.intc)))
    return parts


def column_keys(parts: Sequence[Part]) -> List[Tuple[str, str, str]]:
    """(channel label, value type label, flat name) of every column the
    parts may give, in order of first appearance, from descriptions."""
    found: Dict[str, Tuple[str, str, str]] = {}
    for observation, channels, series in parts:
        for key in observation._link.reader.column_keys(channels, series):
            found.setdefault(key[2], key)
    return list(found.values())


def _index(pd: Any, times: np.ndarray, epoch: datetime.datetime) -> Any:
    base = epoch_ns(epoch)
    if times.size and (int(times[-1]) + base > _NS_MAX or int(times[0]) + base < _NS_MIN):
        raise TimeRangeError("the timeline holds a time outside datetime64[ns]'s range")
    return pd.DatetimeIndex((times + np.int64(base)).view("datetime64[ns]"), name="time")


def _metadata(parts: Sequence[Part], column: tuple) -> Dict[str, Any]:
    (channel_label, value_type, name), part, channel_index, series_index = column
    channel = parts[part][0].channels[channel_index]
    series = channel.series[series_index]
    found = column_metadata(channel, series)
    found.update(label=channel_label, value_type_label=value_type, name=name,
                 units_symbol=_reader.units_symbol(series.units.raw))
    return found


def timeline_frame(parts: Sequence[Part], epoch: datetime.datetime, flat: bool = False,
                   columns: Optional[Sequence[str]] = None) -> Any:
    """The parts' timeline as a DataFrame indexed by time. Its columns are
    the MultiIndex (channel, value_type), or with flat the names "Va AVG
    [V]"; columns, when given, are the flat names to hold, in that order
    (NaN where the parts have none). attrs["columns"] holds each column's
    metadata by its column key."""
    pd = pandas_module()
    placed, times, rows, cells, values, _, _ = _reader.timeline(
        [(observation._link.reader, channels, series) for observation, channels, series in parts])
    names = [column[0][2] for column in placed]
    flat = flat or columns is not None
    if columns is None:
        columns = names
    where = {name: i for i, name in enumerate(columns)}
    target = np.asarray([where.get(name, -1) for name in names], dtype=np.int64)
    spots = target[cells] if len(cells) else cells
    keep = spots >= 0
    block = np.full((len(times), len(columns)), np.nan)
    block[rows[keep], spots[keep]] = values[keep]
    placed = [column for column in placed if column[0][2] in where]
    if flat:
        header = pd.Index(list(columns), dtype=object)
    else:
        header = pd.MultiIndex.from_arrays([[c[0][0] for c in placed], [c[0][1] for c in placed]],
                                           names=["channel", "value_type"])
    frame = pd.DataFrame(block, index=_index(pd, times, epoch), columns=header, copy=False)
    frame.attrs["columns"] = {(c[0][2] if flat else (c[0][0], c[0][1])): _metadata(parts, c)
                              for c in placed}
    return frame


def file_timeline(f: "File", selection: Selection, flat: bool = False,
                  kinds: Optional[Sequence[str]] = None) -> Any:
    return timeline_frame(selected_parts([f], selection, kinds), f.epoch, flat)


def timeline(paths: Iterable[Union[str, "os.PathLike[str]"]], channels: Wanted = None,
             value_types: Wanted = None, *, phases: Wanted = None, quantities: Wanted = None,
             characteristics: Wanted = None, epoch: Optional[datetime.datetime] = None,
             flat: bool = False) -> Any:
    """The timeline of every observation of the files, as ``corvalt
    export FILE... --timeline`` writes it: one row per time (sorted), a
    column per selected (channel, value type), NaN where a column has no
    value at a time. A value at a time its column already holds is left
    out (the first file given wins). Columns are the MultiIndex
    (channel, value_type) or, with flat, the tool's headers ("Va AVG
    [V]"); ``frame.attrs["columns"]`` gives each its units (identifier
    name and symbol), phase and quantity, and ``frame.attrs["problems"]``
    what each file that lost data lost (``{path: [lines]}``, empty when
    none did). The selection is the tool's (see Selection); one that
    matches nothing gives an empty frame, where the tool fails naming
    what there is."""
    from . import _file
    from ._times import DEFAULT_EPOCH

    chosen = epoch if epoch is not None else DEFAULT_EPOCH
    selection = Selection(channels, phases, quantities, value_types, characteristics)
    files = []
    try:
        for path in paths:
            files.append(_file.open(path, epoch=chosen))
        frame = timeline_frame(selected_parts(files, selection), chosen, flat)
        # What the files lost, as the tool warns of it: by path, the
        # problems' lines.
        frame.attrs["problems"] = {f.path: [str(problem) for problem in f.problems]
                                   for f in files if not f.complete}
        return frame
    finally:
        for f in files:
            f.close()

