"""Archives of PQDIF files as Dask DataFrames: one partition per file.

    import corvalt.dask

    trends = corvalt.dask.read_trends(sorted(glob.glob("archive/*.pqd")),
                                      channels=["Va", "Vb"], value_types=["AVG"])
    daily = trends.resample("1D").mean().compute()
    events = corvalt.dask.event_index(paths).compute()
    dips = corvalt.dask.events(paths, nominal=230).compute()
    weeks = corvalt.dask.compliance(paths, nominal=230).compute()

Every task opens its own file, so the same graph runs on the threaded
scheduler, on processes and on a ``dask.distributed`` cluster. The
columns and their types (the DataFrame's metadata) come from the files'
channel and series descriptions alone; no value is read until the graph
runs. Needs dask[dataframe] and pandas.
"""

from __future__ import annotations

import datetime
import os
from typing import Any, Dict, Iterable, List, Optional, Sequence, Tuple

import numpy as np

from . import _analysis, _file
from ._frames import pandas_module, series_label
from ._times import DEFAULT_EPOCH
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


def _column_name(channel: Any, label: str) -> str:
    return f"{channel}/{label}"


def _wanted(label: str, series: Any, value_types: Optional[Sequence[str]]) -> bool:
    if value_types is None:
        return True
    return any(v in (label, str(series.value_type), str(series.value_type.raw))
               for v in value_types)


def _trend_columns(f: "_file.File", channels: Optional[Sequence[str]],
                   value_types: Optional[Sequence[str]]) -> List[Tuple[str, Any, int, int]]:
    """(column name, observation, channel index, series index) of every
    value series of the file's trend observations that the selection
    keeps; descriptions only, no values."""
    found = []
    for observation in f.observations:
        if observation.kind != "trend":
            continue
        for channel in observation.channels:
            if channels is not None and channel.name not in channels:
                continue
            for series in channel.series:
                if series.is_time:
                    continue
                label = series_label(series)
                if _wanted(label, series, value_types):
                    found.append((_column_name(channel.name, label), observation,
                                  channel.index, series.index))
    return found


def describe_trend_columns(path: PathLike, channels: Optional[Sequence[str]] = None,
                           value_types: Optional[Sequence[str]] = None,
                           epoch: datetime.datetime = DEFAULT_EPOCH) -> List[str]:
    """The column names ("Va/AVG") that read_trends gives for one file, in
    file order, from the channel and series descriptions alone."""
    with _file.open(path, epoch=epoch) as f:
        names: Dict[str, None] = {}
        for name, *_ in _trend_columns(f, channels, value_types):
            names.setdefault(name)
        return list(names)


def read_trend_file(path: PathLike, columns: Sequence[str],
                    channels: Optional[Sequence[str]] = None,
                    value_types: Optional[Sequence[str]] = None,
                    epoch: datetime.datetime = DEFAULT_EPOCH) -> Any:
    """One file's trend values as a pandas DataFrame with the given
    columns (NaN where the file has none), indexed by time in ascending
    order. The values of a column that several observations hold are
    joined; a time that repeats keeps its first value. Series whose values
    cannot be decoded are left out (their column holds NaN there)."""
    pd = pandas_module()
    pieces: Dict[str, List[Tuple[np.ndarray, np.ndarray]]] = {name: [] for name in columns}
    with _file.open(path, epoch=epoch) as f:
        for name, observation, channel_index, series_index in _trend_columns(
                f, channels, value_types):
            if name not in pieces:
                continue
            channel = observation.channels[channel_index]
            try:
                values = channel.series[series_index].values()
                if len(values) == 0:
                    continue
                times = channel.times()
            except SeriesError:
                continue
            if len(times) != len(values):
                continue
            pieces[name].append((times, values))
    series = {}
    for name, parts in pieces.items():
        if not parts:
            continue
        times = np.concatenate([t for t, _ in parts])
        values = np.concatenate([v for _, v in parts])
        order = np.argsort(times, kind="stable")
        times, values = times[order], values[order]
        first = np.ones(len(times), dtype=bool)
        first[1:] = times[1:] != times[:-1]
        series[name] = (times[first], values[first])
    return _assemble(pd, columns, series)


def _assemble(pd: Any, columns: Sequence[str],
              series: Dict[str, Tuple[np.ndarray, np.ndarray]]) -> Any:
    bases = [times for times, _ in series.values()]
    if bases and all(b.shape == bases[0].shape and np.array_equal(b, bases[0]) for b in bases):
        index = pd.DatetimeIndex(bases[0], name="time")
    elif bases:
        index = pd.DatetimeIndex(np.unique(np.concatenate(bases)), name="time")
    else:
        index = pd.DatetimeIndex([], dtype="datetime64[ns]", name="time")
    block = np.full((len(index), len(columns)), np.nan)
    for position, name in enumerate(columns):
        if name not in series:
            continue
        times, values = series[name]
        if len(times) == len(index) and np.array_equal(times, index.values):
            block[:, position] = values
        else:
            block[np.searchsorted(index.values, times), position] = values
    return pd.DataFrame(block, index=index, columns=list(columns))


def _meta(columns: Sequence[str]) -> Any:
    pd = pandas_module()
    return pd.DataFrame({name: pd.Series([], dtype=np.float64) for name in columns},
                        index=pd.DatetimeIndex([], dtype="datetime64[ns]", name="time"))


def read_trends(paths: Iterable[PathLike], channels: Optional[Sequence[str]] = None,
                value_types: Optional[Sequence[str]] = None, *,
                epoch: datetime.datetime = DEFAULT_EPOCH) -> Any:
    """The trend values of many files as one Dask DataFrame, one partition
    per file in the order given, indexed by time.

    Columns are named "channel/VALUE_TYPE" ("Va/AVG"), the union over all
    files of the trend series that the selection keeps: ``channels`` by
    channel name, ``value_types`` by label ("MIN", "AVG", "MAX"),
    dictionary name or GUID text; None keeps all. The column list is taken
    from the descriptions of every file, computed as Dask tasks, without
    reading values. Each partition is read_trend_file of its file.
    """
    dask, dd = _dask_dataframe()
    paths = [os.fspath(p) for p in paths]
    if not paths:
        raise ValueError("read_trends needs at least one file")
    described = dask.compute(*[
        dask.delayed(describe_trend_columns)(p, channels, value_types, epoch)
        for p in paths])
    columns: Dict[str, None] = {}
    for names in described:
        for name in names:
            columns.setdefault(name)
    column_list = list(columns)
    parts = [dask.delayed(read_trend_file)(p, column_list, channels, value_types, epoch)
             for p in paths]
    return dd.from_delayed(parts, meta=_meta(column_list), verify_meta=False)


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
