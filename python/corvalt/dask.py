"""Archives of PQDIF files as Dask DataFrames: one partition per file.

    import corvalt.dask

    trends = corvalt.dask.read_trends(glob.glob("archive/*.pqd"),
                                      channels=["Va", "Vb"], value_types=["AVG"])
    daily = trends.resample("1D").mean().compute()   # known divisions
    one_day = trends.loc["2022-09-21"].compute()
    events = corvalt.dask.event_index(paths).compute()
    dips = corvalt.dask.events(paths, nominal=230).compute()
    weeks = corvalt.dask.compliance(paths, nominal=230).compute()

Every task opens its own file, so the same graph runs on the threaded
scheduler, on processes and on a ``dask.distributed`` cluster. The
columns and their types (the DataFrame's metadata) come from the files'
channel and series descriptions and the time series alone; no value
series is read until the graph runs. Needs dask[dataframe] and pandas.
"""

from __future__ import annotations

import datetime
import os
from typing import Any, Dict, Iterable, List, Optional, Sequence, Tuple

import numpy as np

from . import _analysis, _file, _timeline
from ._frames import pandas_module
from ._times import DEFAULT_EPOCH, epoch_ns
from .errors import SeriesError

PathLike = _file.PathLike

EVENT_COLUMNS = {
    "file": object,
    "observation": np.int64,
    "record": np.int64,
    "name": object,
    "start": "datetime64[ns]",
    "trigger": "datetime64[ns]",
    "trigger_method": object,
    "channels": np.int64,
    "samples": np.int64,
    "magnitude": np.float64,
    "duration": np.float64,
    "category": object,
}


def _dask_dataframe() -> Any:
    try:
        import dask
        import dask.dataframe as dd
    except ImportError as error:
        raise ImportError("corvalt.dask needs dask[dataframe], which is not installed") \
            from error
    return dask, dd


TREND_KINDS = ("trend",)


def _selection(channels: Optional[Sequence[str]], value_types: Optional[Sequence[str]]
               ) -> _timeline.Selection:
    return _timeline.Selection(channels=channels, value_types=value_types)


def describe_trend_file(path: PathLike, channels: Optional[Sequence[str]] = None,
                        value_types: Optional[Sequence[str]] = None,
                        epoch: datetime.datetime = DEFAULT_EPOCH
                        ) -> Tuple[List[str], Optional[int], Optional[int]]:
    """What read_trends needs of one file before any value is read: the
    column names ("Va AVG [V]") of the trend series the selection keeps,
    in file order, from their descriptions; and the first and last time
    their channels' time series hold (nanoseconds since 1970, None when
    they hold none)."""
    with _file.open(path, epoch=epoch) as f:
        parts = _timeline.selected_parts([f], _selection(channels, value_types), TREND_KINDS)
        names = [key[2] for key in _timeline.column_keys(parts)]
        first: Optional[int] = None
        last: Optional[int] = None
        for observation, picked, _ in parts:
            bounds = observation._link.reader.time_bounds(sorted(set(picked.tolist())))
            if bounds is None:
                continue
            first = bounds[0] if first is None else min(first, bounds[0])
            last = bounds[1] if last is None else max(last, bounds[1])
        base = epoch_ns(epoch)
        if first is None or last is None:
            return names, None, None
        return names, first + base, last + base


def describe_trend_columns(path: PathLike, channels: Optional[Sequence[str]] = None,
                           value_types: Optional[Sequence[str]] = None,
                           epoch: datetime.datetime = DEFAULT_EPOCH) -> List[str]:
    """The column names ("Va AVG [V]") that read_trends gives for one file,
    in file order, from the channel and series descriptions alone."""
    return describe_trend_file(path, channels, value_types, epoch)[0]


def read_trend_file(path: PathLike, columns: Sequence[str],
                    channels: Optional[Sequence[str]] = None,
                    value_types: Optional[Sequence[str]] = None,
                    epoch: datetime.datetime = DEFAULT_EPOCH) -> Any:
    """One file's trend values as a pandas DataFrame with the given
    columns (NaN where the file has none), indexed by time in ascending
    order: the file's timeline (corvalt.timeline) of its trend
    observations, so a time that repeats in a column keeps its first
    value. Series whose values cannot be decoded are left out (their
    column holds NaN there)."""
    with _file.open(path, epoch=epoch) as f:
        parts = _timeline.selected_parts([f], _selection(channels, value_types), TREND_KINDS)
        frame = _timeline.timeline_frame(parts, epoch, columns=columns)
    frame.attrs.clear()
    return frame


def _meta(columns: Sequence[str]) -> Any:
    pd = pandas_module()
    return pd.DataFrame({name: pd.Series([], dtype=np.float64) for name in columns},
                        index=pd.DatetimeIndex([], dtype="datetime64[ns]", name="time"))


def _divisions(bounds: Sequence[Tuple[Optional[int], Optional[int]]]) -> Optional[tuple]:
    """The divisions of partitions with these first and last times, in
    order: each partition's first time, then the last one's last time;
    None (unknown) when a partition has no time or two overlap."""
    pd = pandas_module()
    if any(first is None for first, _ in bounds):
        return None
    for (_, last), (first, _) in zip(bounds, bounds[1:]):
        if last >= first:  # type: ignore[operator]
            return None
    edges = [first for first, _ in bounds] + [bounds[-1][1]]
    return tuple(pd.Timestamp(edge, unit="ns") for edge in edges)


def read_trends(paths: Iterable[PathLike], channels: Optional[Sequence[str]] = None,
                value_types: Optional[Sequence[str]] = None, *,
                epoch: datetime.datetime = DEFAULT_EPOCH) -> Any:
    """The trend values of many files as one Dask DataFrame, one partition
    per file, indexed by time.

    The files are sorted by their first time, and the divisions are known
    (each file's first time, then the last file's last) when no two files
    overlap in time, so resample, loc by time and joins on the index work
    without reading values; files that overlap, or hold no time, leave the
    divisions unknown. Columns are the timeline's flat names ("Va AVG
    [V]"), the union over all files of the trend series that the selection
    keeps, chosen as corvalt.timeline chooses them: ``channels`` by name,
    label, glob or index, ``value_types`` by label ("MIN", "AVG", "MAX"),
    dictionary name or GUID text; None keeps all. Columns and times come
    from the descriptions and time series of every file, computed as Dask
    tasks; no value series is read. Each partition is read_trend_file of
    its file.
    """
    dask, dd = _dask_dataframe()
    paths = [os.fspath(p) for p in paths]
    if not paths:
        raise ValueError("read_trends needs at least one file")
    described = dask.compute(*[
        dask.delayed(describe_trend_file)(p, channels, value_types, epoch) for p in paths])
    order = sorted(range(len(paths)),
                   key=lambda i: (described[i][1] is None, described[i][1] or 0, i))
    columns: Dict[str, None] = {}
    for i in order:
        for name in described[i][0]:
            columns.setdefault(name)
    column_list = list(columns)
    divisions = _divisions([described[i][1:] for i in order])
    parts = [dask.delayed(read_trend_file)(paths[i], column_list, channels, value_types, epoch)
             for i in order]
    return dd.from_delayed(parts, meta=_meta(column_list), divisions=divisions,
                           verify_meta=False)


def read_event_file(path: PathLike, epoch: datetime.datetime = DEFAULT_EPOCH) -> Any:
    """One file's waveform events as a pandas DataFrame, one row each:
    file, observation (its index in the file), record, name, start,
    trigger time, trigger method, channel count, the number of samples
    of its longest channel (0 when none can be decoded), and the stored
    magnitude, duration (NaN when not stored) and disturbance category."""
    pd = pandas_module()
    rows: Dict[str, List[Any]] = {name: [] for name in EVENT_COLUMNS}
    with _file.open(path, epoch=epoch) as f:
        for observation in f.observations:
            if observation.kind != "waveform":
                continue
            trigger = observation.trigger
            samples = 0
            for channel in observation.channels:
                for series in channel.series:
                    try:
                        samples = max(samples, len(series.values()))
                    except SeriesError:
                        pass
            rows["file"].append(os.fspath(path))
            rows["observation"].append(observation.index)
            rows["record"].append(observation.record_index)
            rows["name"].append(observation.name)
            rows["start"].append(observation.start_time)
            rows["trigger"].append(np.datetime64("NaT", "ns") if trigger is None
                                   else trigger.time64)
            rows["trigger_method"].append(None if trigger is None else str(trigger.method))
            rows["channels"].append(len(observation.channels))
            rows["samples"].append(samples)
            magnitude, duration = observation.magnitude, observation.duration
            rows["magnitude"].append(np.nan if magnitude is None else magnitude)
            rows["duration"].append(np.nan if duration is None else duration)
            category = observation.disturbance_category
            rows["category"].append(None if category is None else str(category))
    return pd.DataFrame({name: pd.Series(values, dtype=EVENT_COLUMNS[name])
                         for name, values in rows.items()})


def event_index(paths: Iterable[PathLike], *,
                epoch: datetime.datetime = DEFAULT_EPOCH) -> Any:
    """The waveform events of many files as one Dask DataFrame (the
    columns of read_event_file), one partition per file."""
    dask, dd = _dask_dataframe()
    pd = pandas_module()
    paths = [os.fspath(p) for p in paths]
    if not paths:
        raise ValueError("event_index needs at least one file")
    meta = pd.DataFrame({name: pd.Series([], dtype=kind)
                         for name, kind in EVENT_COLUMNS.items()})
    parts = [dask.delayed(read_event_file)(p, epoch) for p in paths]
    return dd.from_delayed(parts, meta=meta, verify_meta=False)


def events(paths: Iterable[PathLike], nominal: Optional[float] = None, *,
           epoch: datetime.datetime = DEFAULT_EPOCH) -> Any:
    """The dips, swells and interruptions of many files as one Dask
    DataFrame with the columns of corvalt.events, one partition per file
    (each sorted by time); each task lists its file's events as
    corvalt.events([path], nominal) does."""
    dask, dd = _dask_dataframe()
    paths = [os.fspath(p) for p in paths]
    if not paths:
        raise ValueError("events needs at least one file")
    meta = _analysis.events([], nominal, epoch=epoch)
    parts = [dask.delayed(_analysis.events)([p], nominal, epoch=epoch) for p in paths]
    return dd.from_delayed(parts, meta=meta, verify_meta=False)


def compliance(paths: Iterable[PathLike], nominal: Optional[float], *,
               epoch: datetime.datetime = DEFAULT_EPOCH) -> Any:
    """The EN 50160 checks of many files as a Dask Delayed whose result is
    corvalt.compliance(paths, nominal)'s DataFrame: each file's ten-minute
    values are gathered in a task of its own, then checked together week
    by week."""
    dask, _ = _dask_dataframe()
    paths = [os.fspath(p) for p in paths]
    if not paths:
        raise ValueError("compliance needs at least one file")
    inputs = [dask.delayed(_analysis.compliance_input)(p, epoch) for p in paths]
    return dask.delayed(_analysis.check_compliance)(inputs, nominal, epoch)
