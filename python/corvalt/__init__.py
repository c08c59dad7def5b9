"""corvalt: read PQDIF power-quality recordings (IEEE 1159.3) into NumPy,
pandas, matplotlib and Dask.

Open a file, pick an observation, read its channels::

    import corvalt

    with corvalt.open("examples/sample.pqd") as f:
        for obs in f.observations:                # in file order; obs.index = the tool's OBS
            print(obs.index, obs.name, obs.kind, obs.start_time)
            for channel in obs.channels:
                print(" ", channel.name, channel.phase.label, channel.quantity_measured)
                for series in channel.series:     # units, value type ... by name
                    values = series.values()      # float64 array; empty when nothing stored
                    print("   ", series.label, series.units, values[:3])

Reading, in the order a session usually goes:

- ``corvalt.open(source, epoch=..., partial=...)`` takes a path, a file
  image (bytes, memoryview) or a binary file object and gives a ``File``:
  ``records`` (every record), ``observations`` (a sequence in file order;
  ``f.observations[i]`` is the tool's ``OBS i``) and
  ``observation_at_record(r)`` to reach one by its record index.
  ``complete`` is False when the file lost data as far as it was read
  (cut short, a broken chain, a damaged body) and ``problems`` lists what
  was lost, as ``Problem(record, text)``; check them after reading.
- An ``Observation`` has ``name``, ``start`` (fractional days as stored),
  ``start_time`` (datetime64[ns]), ``start_datetime``, ``trigger``,
  ``kind`` ("waveform" or "trend") and ``channels``.
- A ``Channel`` has ``name``, ``phase``, ``quantity_measured``,
  ``quantity_type``, ``frequency``, ``group_id``, its ``series`` and
  ``times()``: absolute datetime64[ns] times from its time series.
- A ``Series`` has ``units``, ``value_type``, ``label`` ("MIN", "AVG"),
  ``characteristic``, ``physical_type``, ``scale``, ``offset`` and
  ``values()``: a float64 array (the decoder's own, no copy), empty when
  nothing is stored; ``SeriesError`` says why when values do not decode.
- Identifiers are ``Identifier`` objects: ``raw`` as stored, ``name`` from
  the format's dictionary (``"ID_PHASE_AN"``), ``label`` short (``"AN"``);
  unknown GUIDs keep their text. Each compares equal to its raw value.
- Times count days from 1899-12-30 unless a file is opened with another
  ``epoch``. A stored time that is not a number gives None (datetime) or
  NaT (datetime64); one outside the type's range gives None (datetime) or
  raises ``TimeRangeError``.

pandas and plots:

- ``obs.to_dataframe()``: wide, a DatetimeIndex and one column per
  (channel, value type), with units and phase in ``frame.attrs["columns"]``;
  ``obs.to_dataframe("long")`` gives one row per value with its time and
  its value type by label (``long[long.value_type == "AVG"]``).
  ``channel.to_series("AVG")`` gives one series against time.
- ``obs.plot()``: a waveform event as voltage and current panels, a trend
  as its min/avg/max band. From a shell:
  ``python3 -m corvalt plot FILE OBS -o out.png``.

One timeline: ``corvalt.timeline(paths, channels=..., value_types=...)``
and ``File.timeline()`` give one row per time and a column per (channel,
value type), the rows and values of ``corvalt export --timeline``; gaps
are NaN. ``flat=True`` names the columns as the tool does ("Va AVG [V]").

Events and compliance of many files, as the tool's ``events`` and
``summary`` give them (DataFrames with the same columns and rows):
``corvalt.events(paths, nominal=None)`` lists the dips, swells and
interruptions, stored or computed from the waveforms, with residuals,
durations and the ITIC and SEMI F47 verdicts;
``corvalt.compliance(paths, nominal)`` checks the stored ten-minute values
against EN 50160 week by week. An observation's ``characteristics``,
``trigger_channels`` (Channel objects) and a series' ``base_quantity`` and
``nominal_quantity`` say what the file stores of an event.

Many files: ``corvalt.map_files(work, paths, jobs=...)`` opens each path
and calls ``work(file)`` on a pool of threads (by default one per core),
each file on its own handle, and returns the results in the order of the
paths. ``corvalt.dask.read_trends(paths, channels=..., value_types=...)``
builds a Dask DataFrame with one partition per file, sorted by time with
known divisions (``resample("1D")`` works);
``corvalt.dask.event_index(paths)`` lists the waveform events of them all.

Writing: ``corvalt.write(path, frames_or_observations, compression="zlib")``
writes wide frames (as ``to_dataframe()`` gives them) and observations of
open files as one PQDIF file; each frame reads back as an equal frame.

Errors are subclasses of ``CorvaltError``: ``OpenError``,
``ObservationError``, ``ChannelError``, ``SeriesError``,
``RecordIndexError``, ``ClosedError``, ``TimeRangeError``,
``WriteError``, ``OutOfMemoryError``. Nothing is written to standard
output.
"""

import importlib
from typing import Any

from ._file import File, ObservationList, Problem, Record, open
from ._names import Identifier
from ._observation import Channel, Characteristic, Observation, Series, Trigger
from ._reader import library_version
from ._times import DEFAULT_EPOCH, TimeRangeError, days_to_datetime
from .errors import (
    ChannelError,
    ClosedError,
    CorvaltError,
    FrameLimitError,
    ObservationError,
    OpenError,
    OutOfMemoryError,
    RecordIndexError,
    SeriesError,
    WriteError,
)

__all__ = [
    "Channel", "ChannelError", "Characteristic", "compliance", "events", "ClosedError", "CorvaltError", "DEFAULT_EPOCH",
    "File", "FrameLimitError", "Identifier", "Observation", "ObservationError",
    "ObservationList", "OpenError", "OutOfMemoryError", "Problem", "Record",
    "RecordIndexError", "Selection", "Series", "SeriesError", "TimeRangeError", "Trigger",
    "available_cores", "days_to_datetime", "WriteError", "library_version", "map_files",
    "open", "timeline", "write",
]

# What reading a file does not need is imported on first use, so that a
# program that reads values starts in the time NumPy takes to import.
_LATER = {"compliance": "_analysis", "events": "_analysis", "available_cores": "_many",
          "map_files": "_many", "Selection": "_timeline", "timeline": "_timeline",
          "write": "_write"}


def __getattr__(name: str) -> Any:
    module = _LATER.get(name)
    if module is None:
        raise AttributeError(f"module 'corvalt' has no attribute {name!r}")
    found = getattr(importlib.import_module(f".{module}", __name__), name)
    globals()[name] = found
    return found


def __dir__() -> list:
    return sorted(set(globals()) | set(_LATER))
