"""Events and EN 50160 compliance of many files, as ``corvalt events`` and
``corvalt summary`` give them: the rows come from the library's analysis
layer through the native part; this module only makes DataFrames of
them."""

from __future__ import annotations

import datetime
import os
from typing import Any, Dict, Iterable, List, Optional, Tuple

import numpy as np

from . import _file, _times
from ._frames import pandas_module
from ._times import DEFAULT_EPOCH

PathLike = _file.PathLike

#: The columns of ``events``, those of ``corvalt events --format csv``.
EVENT_COLUMNS = {
    "file": object,
    "observation": np.int64,
    "time": "datetime64[ns]",
    "category": object,
    "channels": object,
    "phases": object,
    "worst_phase": object,
    "residual_percent": np.float64,
    "reference": np.float64,
    "reference_source": object,
    "magnitude": np.float64,
    "duration_s": np.float64,
    "source": object,
    "computed_residual_percent": np.float64,
    "computed_duration_s": np.float64,
    "itic": object,
    "semi_f47": object,
}

#: The columns of ``compliance``, those of ``corvalt summary --format csv``.
COMPLIANCE_COLUMNS = {
    "week": "datetime64[ns]",
    "quantity": object,
    "phase": object,
    "criterion": object,
    "required_percent": np.float64,
    "within_percent": np.float64,
    "intervals": np.int64,
    "pass": bool,
}

_NUMBERS = ("residual_percent", "reference", "magnitude", "duration_s",
            "computed_residual_percent", "computed_duration_s")


def _paths(paths: Iterable[PathLike]) -> List[str]:
    if isinstance(paths, (str, bytes, os.PathLike)):
        paths = [paths]
    return [os.fsdecode(os.fspath(p)) for p in paths]


def _row_dict(path: str, epoch: datetime.datetime, row: tuple) -> Dict[str, Any]:
    (observation, day, seconds, offset, category, channels, phases, worst,
     residual, reference, reference_source, magnitude, duration, source,
     computed_residual, computed_duration, itic, semi) = row
    ns = _times.stored_to_ns(day, seconds + offset, epoch)
    return {
        "file": path, "observation": observation,
        "time": _times.ns_to_datetime64(ns),
        "category": category, "channels": list(channels), "phases": list(phases),
        "worst_phase": worst, "residual_percent": residual, "reference": reference,
        "reference_source": reference_source, "magnitude": magnitude,
        "duration_s": duration, "source": source,
        "computed_residual_percent": computed_residual,
        "computed_duration_s": computed_duration, "itic": itic, "semi_f47": semi,
        # Where the event begins, for plots: stored day and seconds.
        "_stored_time": (day, seconds + offset),
    }


def _event_rows(f: "_file.File", path: str, nominal: Optional[float]) -> List[Dict[str, Any]]:
    return [_row_dict(path, f.epoch, row) for row in f._reader.events(path, nominal)]


def observation_event_rows(observation: Any, nominal: Optional[float]) -> List[Dict[str, Any]]:
    """The rows of one observation, as events() gives them for its file."""
    link = observation._link
    path = str(link.file.path)
    return [_row_dict(path, link.file.epoch, row)
            for row in link.reader.event_rows(path, link.number, nominal)]


def _frame(rows: List[Dict[str, Any]], columns: Dict[str, Any]) -> Any:
    pd = pandas_module()
    data = {}
    for name, kind in columns.items():
        values = [row[name] for row in rows]
        if name in _NUMBERS:
            values = [np.nan if v is None else v for v in values]
        data[name] = pd.Series(values, dtype=kind)
    return pd.DataFrame(data)


def events(paths: Iterable[PathLike], nominal: Optional[float] = None, *,
           epoch: datetime.datetime = DEFAULT_EPOCH) -> Any:
    """The dips, swells and interruptions of the files as a pandas
    DataFrame, one row per disturbance sorted by time, with the columns of
    ``corvalt events`` (``time`` as datetime64[ns]; absent numbers NaN,
    absent texts None; ``channels`` and ``phases`` lists).

    nominal: the voltage residuals are measured against where a file
    stores no base or nominal quantity (else the RMS before the event).
    Files that lost data still give what could be read;
    ``frame.attrs["problems"]`` maps each such path to its
    ``corvalt.Problem`` list. Raises OpenError for a file that cannot be
    opened."""
    rows: List[Dict[str, Any]] = []
    problems: Dict[str, List[_file.Problem]] = {}
    for path in _paths(paths):
        with _file.open(path, epoch=epoch) as f:
            rows.extend(_event_rows(f, path, nominal))
            if not f.complete:
                problems[path] = f.problems
    order = sorted(range(len(rows)), key=lambda i: (rows[i]["time"].astype(np.int64)
                                                   if not np.isnat(rows[i]["time"])
                                                   else np.iinfo(np.int64).max))
    frame = _frame([rows[i] for i in order], EVENT_COLUMNS)
    frame.attrs["problems"] = problems
    return frame


def compliance_input(path: PathLike, epoch: datetime.datetime = DEFAULT_EPOCH
                     ) -> Tuple[str, tuple, List[_file.Problem]]:
    """One file's ten-minute values for the EN 50160 checks, with the
    problems of the file (what ``compliance`` and ``corvalt.dask`` gather
    file by file)."""
    path = os.fsdecode(os.fspath(path))
    with _file.open(path, epoch=epoch) as f:
        gathered = f._reader.compliance_input(path)
        return path, gathered, ([] if f.complete else f.problems)


def check_compliance(inputs: List[Tuple[str, tuple, List[_file.Problem]]],
                     nominal: Optional[float],
                     epoch: datetime.datetime = DEFAULT_EPOCH) -> Any:
    """The EN 50160 checks of gathered inputs as a DataFrame (see
    ``compliance``)."""
    from . import _reader

    shift = (epoch - DEFAULT_EPOCH).days
    (voltage, frequency, start, end, rows, missing, flagged) = \
        _reader._native.check_compliance([(p, g) for p, g, _ in inputs], nominal, shift)
    if voltage is None:
        raise ValueError("compliance needs a nominal voltage: the files store none")
    records = []
    for week, quantity, phase, criterion, required, within, intervals, passed in rows:
        records.append({
            "week": _times.ns_to_datetime64(_times.stored_to_ns(week, 0.0, epoch)),
            "quantity": quantity, "phase": phase, "criterion": criterion,
            "required_percent": required, "within_percent": within,
            "intervals": intervals, "pass": passed,
        })
    frame = _frame(records, COMPLIANCE_COLUMNS)
    frame.attrs["period"] = {
        "start": _times.days_to_datetime(start, epoch),
        "end": _times.days_to_datetime(end, epoch),
        "nominal_voltage": voltage, "nominal_frequency": frequency,
        "longer_intervals": [
            {"file": f, "observation": o, "quantity": q, "phase": ph, "interval_s": s}
            for f, o, q, ph, s in flagged],
    }
    frame.attrs["missing"] = list(missing)
    frame.attrs["problems"] = {p: problems for p, _, problems in inputs if problems}
    return frame


def compliance(paths: Iterable[PathLike], nominal: Optional[float], *,
               epoch: datetime.datetime = DEFAULT_EPOCH) -> Any:
    """The EN 50160 checks of the ten-minute values the files store, as a
    pandas DataFrame with the rows and columns of ``corvalt summary``
    (``week`` the Monday it starts, as datetime64[ns]; ``phase`` None for
    frequency and unbalance).

    nominal: the nominal supply voltage; None takes the nominal quantity
    the files store with their voltage series, and raises ValueError when
    they store none. ``frame.attrs`` holds ``period`` (start, end, the
    nominal voltage and frequency, the series of longer intervals left
    out), ``missing`` (the quantities the files do not hold) and
    ``problems`` (the files that lost data)."""
    return check_compliance([compliance_input(p, epoch) for p in _paths(paths)],
                            nominal, epoch)
