"""pandas views of observations: the wide frame indexed by time, the long
frame of every value, and one channel's series."""

from __future__ import annotations

from collections.abc import Mapping
from typing import TYPE_CHECKING, Any, Dict, Iterator, List, Optional, Tuple, Union

import numpy as np

from ._frame_plan import (FramePlan, series_failure, Key, ListedColumns, PlanChannel, Source,
                          channel_metadata, frame_plan, merged_metadata)
from ._reader import OUTCOME_NONE_STORED
from .errors import FrameLimitError, SeriesError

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


class ColumnMetadata(Mapping):
    """frame.attrs["columns"]: for each column, a dict of what its bare
    numbers need to be read (channel, channel_index, series_index, units,
    units_id, units_symbol, phase, phase_id, quantity_measured,
    quantity_type, value_type, characteristic, group_id)."""

    def __init__(self, columns: Any, groups: List[Optional[int]]) -> None:
        # The frame's columns (a plan or ListedColumns): each column's
        # metadata is merged when it is looked up, as most frames are used
        # without it. The channels' groups, which their instances hold.
        self._columns = columns
        self._groups = groups
        self._positions: Optional[Dict[Key, int]] = None
        self._merged: Dict[Key, Dict[str, Any]] = {}

    def __getitem__(self, key: Key) -> Dict[str, Any]:
        found = self._merged.get(key)
        if found is None:
            if self._positions is None:
                self._positions = {k: i for i, k in enumerate(self._columns.keys())}
            template, channel_index, position = self._columns.source(self._positions[key])
            found = self._merged[key] = template.metadata(channel_index, position)
            found["group_id"] = (self._groups[channel_index]
                                 if channel_index < len(self._groups) else None)
        return found

    def __iter__(self) -> Iterator[Key]:
        return iter(self._columns.keys())

    def __len__(self) -> int:
        return len(self._columns.keys())

    def __repr__(self) -> str:
        return f"ColumnMetadata({dict(self)!r})"


def column_metadata(channel: "Channel", series: "Series") -> Dict[str, Any]:
    """What a column's bare numbers need to be read: units, phase and the
    rest, by name, with the raw values."""
    found = merged_metadata(channel_metadata(channel, channel.index), channel.index,
                            series.index, series._description().names)
    found["group_id"] = channel.group_id
    return found


def _level(pd: Any, levels: Dict[tuple, Any], values: List[str]) -> Any:
    """The Index of a column level's values, one per file for equal values
    (a MultiIndex takes a view of its levels, so they are never changed)."""
    key = tuple(values)
    found = levels.get(key)
    if found is None:
        found = levels[key] = pd.Index(np.array(values, dtype=object), dtype=object,
                                       copy=False)
    return found


def _header(pd: Any, levels: Dict[tuple, Any], columns: Any) -> Any:
    """The two-level column index of the columns, built from its codes
    (pandas' own factorizing costs more than the rest of a frame)."""
    channels, labels, channel_codes, label_codes = columns.codes()
    return pd.MultiIndex(levels=[_level(pd, levels, channels), _level(pd, levels, labels)],
                         codes=[channel_codes, label_codes], names=["channel", "value_type"],
                         verify_integrity=False)


def _split(flat: np.ndarray, lengths: np.ndarray) -> List[np.ndarray]:
    """flat cut into consecutive views of the lengths."""
    ends = np.cumsum(lengths).tolist()
    return [flat[end - length:end] for end, length in zip(ends, lengths.tolist())]


class _Block:
    """Columns on their way into a frame: the channels they come from, and
    once read their values and what they are called."""

    def __init__(self, times: Optional[np.ndarray] = None,
                 time_series: Tuple[Optional[int], Optional[int], int] = (None, None, -1)
                 ) -> None:
        self.times = times  # the raw time values, None for untimed columns
        # (units, series index, channel index) of the first channel's time series
        self.time_series = time_series
        self.members: List[PlanChannel] = []
        self.whole = False  # the members are every channel of the plan
        self.values: Any = None  # (columns x rows) when timed, else a list of arrays
        self.lengths: np.ndarray = np.zeros(0, dtype=np.int64)
        # The first column with values but not a row's worth, -1 for none;
        # None when not known.
        self.misfit: Optional[int] = None
        self.columns: Any = ListedColumns([], [])

    def series_count(self, plan: FramePlan) -> int:
        """How many value series (columns) the block reads."""
        if self.whole:
            return len(plan.request[0])
        return sum(len(member.template.series) for member in self.members)

    def read(self, observation: "Observation", plan: FramePlan, skip_missing: bool) -> None:
        """Reads the members' series: for a timed block a (columns x rows)
        array, else each column as it is stored. A series that cannot be
        decoded raises unless skip_missing, when it is left out."""
        if self.whole:
            channels, series = plan.request
        else:
            entries: List[int] = []
            for member in self.members:
                entries.extend(range(member.first, member.first + len(member.template.series)))
            picks = np.asarray(entries, dtype=np.int64)
            channels, series = plan.request[0][picks], plan.request[1][picks]
        reader = observation._link.reader
        if self.times is not None:
            self.values, self.lengths, outcomes, worst, self.misfit = reader.values_block(
                channels, series, len(self.times))
        else:
            # The untimed columns fill the rows of the longest: values
            # past the allowance would make a frame past it too.
            flat, self.lengths, outcomes = reader.values_many(
                channels, series, observation.file._memory_allowance(), block=True)
            if flat is None:
                _check_wide_size(observation, int(self.lengths.max()), len(self.lengths))
            worst = int(outcomes.max()) if len(outcomes) else 0
            self.values = _split(flat, self.lengths)
        if worst <= OUTCOME_NONE_STORED:
            if self.whole:
                self.columns = plan
            else:
                self.columns = ListedColumns([k for m in self.members for k in m.keys()],
                                             [s for m in self.members for s in m.sources()])
            return
        if not skip_missing:
            raise plan.first_failure(observation)
        self._drop(plan, outcomes > OUTCOME_NONE_STORED)

    def _drop(self, plan: FramePlan, failed: np.ndarray) -> None:
        """Leaves out the columns whose series failed to decode."""
        keys: List[Key] = []
        sources: List[Source] = []
        position = 0
        for member in self.members if not self.whole else plan.channels:
            count = len(member.template.series)
            kept = [i for i in range(count) if not failed[position + i]]
            position += count
            keys += member.keys(kept)
            sources += member.sources(kept)
        self.columns = ListedColumns(keys, sources)
        keep = np.flatnonzero(~failed)
        self.lengths = self.lengths[keep]
        self.misfit = None
        if self.times is not None:
            self.values = self.values[keep]
        else:
            self.values = [self.values[i] for i in keep]

    def check_rows(self, rows: int) -> None:
        """Raises SeriesError for the first column that holds values but
        not rows of them."""
        misfit = self.misfit
        if misfit is None:
            odd = np.flatnonzero((self.lengths != rows) & (self.lengths != 0))
            misfit = int(odd[0]) if odd.size else -1
        if misfit >= 0:
            key = self.columns.keys()[misfit]
            raise SeriesError(f"{key[0]}/{key[1]} has {int(self.lengths[misfit])} values for "
                              f"{rows} times; read it with form='long'")


def _time_blocks(observation: "Observation", plan: FramePlan, skip_missing: bool
                 ) -> Tuple[List[_Block], _Block]:
    """The channels grouped by time base: channels whose time series hold
    the same numbers (bit for bit) in the same units share one block;
    channels without a (decodable) time series go to the untimed block."""
    reader = observation._link.reader
    flat, lengths, numbers, _, worst = reader.values_distinct(*plan.time_request)
    if not skip_missing and worst > OUTCOME_NONE_STORED:
        raise plan.first_failure(observation)
    if plan.one_time_unit and len(lengths) == 1 and worst <= OUTCOME_NONE_STORED:
        # The common case: every channel holds the same times.
        first = plan.runs[0]
        whole = _Block(flat, (first.template.units, first.template.time, first.first))
        whole.whole = True
        return [whole], _Block()
    sets = _split(flat, lengths)
    timed = dict(zip((c.index for c in plan.timed), numbers.tolist()))
    blocks: List[_Block] = []
    bases: Dict[Tuple[Optional[int], int], _Block] = {}
    untimed = _Block()
    for channel in plan.channels:
        number = timed.get(channel.index, -1)
        if number < 0:
            untimed.members.append(channel)
            continue
        base = (channel.template.units, number)
        block = bases.get(base)
        if block is None:
            block = bases[base] = _Block(sets[number],
                                         (channel.template.units, channel.template.time,
                                          channel.index))
            blocks.append(block)
        block.members.append(channel)
    for block in blocks + [untimed]:
        block.whole = len(block.members) == plan.channel_count
    return blocks, untimed


def _joined(columns: List[Any]) -> Any:
    """The columns of several blocks, one after another."""
    if len(columns) == 1:
        return columns[0]
    return ListedColumns([k for c in columns for k in c.keys()],
                         [s for c in columns for s in c.sources()])


def wide_frame(observation: "Observation", skip_missing: bool) -> "pandas.DataFrame":
    """One column per (channel, value type), indexed by absolute time."""
    from ._observation import absolute_times

    pd = pandas_module()
    plan = frame_plan(observation)
    link = observation._link
    levels = link.file._frame_levels
    blocks, untimed = _time_blocks(observation, plan, skip_missing)
    # Each block's times are made absolute before any value is read, so a
    # time that has no place in datetime64[ns] is reported first.
    indexes = []
    for block in blocks:
        units, series, channel = block.time_series
        times = absolute_times(link, units, block.times,  # type: ignore[arg-type]
                               f"series {series} of channel {channel} of {link.describe()}")
        indexes.append(pd.DatetimeIndex(times, name="time", copy=False))
    # A frame holds every cell of its rows, stored or not: a short file of
    # many series sharing a long one must not fill memory with copies.
    _check_wide_size(observation, max((len(b.times) for b in blocks), default=0),
                     sum(b.series_count(plan) for b in blocks))
    whole_header = _header(pd, levels, plan) if len(blocks) == 1 and blocks[0].whole else None
    # Every series is read before any is placed, so that a series that
    # cannot be decoded is reported before a misfit.
    for block in blocks + [untimed]:
        if block.members or block.whole:
            block.read(observation, plan, skip_missing)
    frames = []
    for block, index in zip(blocks, indexes):
        block.check_rows(len(index))
        header = whole_header if block.columns is plan else None
        frames.append(pd.DataFrame(
            block.values.T, index=index,
            columns=_header(pd, levels, block.columns) if header is None else header,
            copy=False))
    columns = _joined([block.columns for block in blocks]) if blocks else None
    untimed_keys = untimed.columns.keys()
    if not frames and untimed_keys:
        # No channel has a time base: the samples are numbered instead.
        rows = int(untimed.lengths.max())
        _check_wide_size(observation, rows, len(untimed.values))
        untimed.check_rows(rows)
        values = np.stack([v if len(v) else np.full(rows, np.nan) for v in untimed.values])
        frame = pd.DataFrame(values.T, index=pd.RangeIndex(rows, name="sample"),
                             columns=_header(pd, levels, untimed.columns), copy=False)
        columns, untimed_keys = untimed.columns, []
    elif not frames:
        columns = ListedColumns([], [])
        frame = pd.DataFrame(index=pd.DatetimeIndex([], dtype="datetime64[ns]", name="time"),
                             columns=_header(pd, levels, columns), dtype=np.float64)
    elif len(frames) == 1:
        frame = frames[0]
    else:
        frame = pd.concat(frames, axis=1, join="outer", copy=False).sort_index()
    if untimed_keys:
        rows = len(frame.index)
        _check_wide_size(observation, rows, len(frame.columns) + len(untimed_keys))
        for key, values in zip(untimed_keys, untimed.values):
            if len(values) not in (0, rows):
                raise SeriesError(
                    f"{key[0]}/{key[1]} of {observation!r} has {len(values)} values and "
                    f"no time series of its own, so it has no place in the frame's "
                    f"{rows} rows; read it with form='long'")
            frame[key] = values if len(values) else np.full(rows, np.nan)
        columns = _joined([columns, untimed.columns])
    frame.attrs["columns"] = ColumnMetadata(columns, link.reader.channel_groups())
    frame.attrs["observation"] = observation.name
    return frame


LONG_COLUMNS = ["time", "channel", "channel_name", "series", "value_type", "sample", "value"]


class _LongRequest:
    """Every series a long frame holds rows of, channel by channel (time
    series left out): channel, series, channel name and value type label
    of each, from the observation's frame plan."""

    def __init__(self, plan: FramePlan) -> None:
        channels: List[int] = []
        series: List[int] = []
        self.names: List[str] = []
        self.labels: List[str] = []
        #: Each channel with rows: its time series, or None.
        self.time_series: Dict[int, Optional[int]] = {}
        #: Each channel with rows: the units of its time series.
        self.time_units: Dict[int, Optional[int]] = {}
        for run in plan.runs:
            template = run.template
            picked = [template.series[i] for i in template.untimed]
            if not picked:
                continue
            picked_labels = [template.labels[i] for i in template.untimed]
            for channel in range(run.first, run.end):
                channels.extend([channel] * len(picked))
                series.extend(picked)
                self.names.extend([template.name] * len(picked))
                self.labels.extend(picked_labels)
                self.time_series[channel] = template.time
                self.time_units[channel] = template.units
        self.channels = np.asarray(channels, dtype=np.int32)
        self.series = np.asarray(series, dtype=np.int32)


def _long_times(observation: "Observation", request: _LongRequest, channels: np.ndarray,
                skip_missing: bool) -> Dict[int, Optional[np.ndarray]]:
    """The absolute times of each of the channels that has a time series
    (None where, with skip_missing, it cannot be decoded); channels whose
    time series hold the same numbers in the same units share one array."""
    from ._observation import absolute_times

    link = observation._link
    timed = [int(c) for c in channels if request.time_series[int(c)] is not None]
    if not timed:
        return {}
    time_series = np.asarray([request.time_series[c] for c in timed], dtype=np.int32)
    flat, lengths, numbers, outcomes, worst = link.reader.values_distinct(
        np.asarray(timed, dtype=np.int32), time_series)
    if worst > OUTCOME_NONE_STORED and not skip_missing:
        first = int(np.argmax(outcomes > OUTCOME_NONE_STORED))
        raise series_failure(link, timed[first], int(time_series[first]), int(outcomes[first]))
    sets = _split(flat, lengths)
    made: Dict[Tuple[int, Optional[int]], np.ndarray] = {}
    times: Dict[int, Optional[np.ndarray]] = {}
    for channel, series, number in zip(timed, time_series.tolist(), numbers.tolist()):
        if number < 0:
            times[channel] = None
            continue
        units = request.time_units[channel]
        found = made.get((number, units))
        if found is None:
            found = made[(number, units)] = absolute_times(
                link, units, sets[number], f"series {series} of channel {channel} of {link.describe()}")
        times[channel] = found
    return times


def _codes(texts: List[str]) -> Tuple[np.ndarray, np.ndarray]:
    """The sorted distinct texts and each text's code among them, in the
    integer type pandas keeps the codes of that many categories in."""
    categories, codes = np.unique(np.asarray(texts, dtype=object), return_inverse=True)
    kind = next(t for t in (np.int8, np.int16, np.int32, np.int64)
                if len(categories) < np.iinfo(t).max or t is np.int64)
    return categories, codes.astype(kind)


def _check_frame_size(observation: "Observation", form: str, what: str, needed: int) -> None:
    """Raises FrameLimitError when a frame that holds what, needed bytes,
    would take more memory than the observation's file may make the
    package hold."""
    allowance = observation.file._memory_allowance()
    if needed > allowance:
        raise FrameLimitError(
            f"the {form} frame of {observation!r} would hold {what}, {needed >> 20} MiB, "
            f"past the {allowance >> 20} MiB its file allows (256 MiB and 64 times the "
            "file's size); read its series one by one")


def _check_wide_size(observation: "Observation", rows: int, columns: int) -> None:
    _check_frame_size(observation, "wide", f"{rows} rows of {columns} columns",
                      rows * columns * 8)


def long_frame(observation: "Observation", skip_missing: bool) -> "pandas.DataFrame":
    """One row per value of every value series: its time (from its
    channel's time series; NaT where the channel has none, or not one time
    per value), channel, series, value type by label ("AVG"), sample
    number and value. The time series themselves are the time column, not
    rows. The text columns are categorical.

    The series are read in one call through the observation's frame plan,
    without a Channel or Series object each; every column is made once at
    its full length, and the frame takes the columns as they are, without
    copying them into blocks."""
    pd = pandas_module()
    request = _LongRequest(frame_plan(observation))
    reader = observation._link.reader
    # Rows take 42 bytes or more: values past that many rows are not joined.
    allowance = observation.file._memory_allowance()
    flat, lengths, outcomes = reader.values_many(request.channels, request.series,
                                                 allowance // (5 * 8 + 2) * 8)
    failed = outcomes > OUTCOME_NONE_STORED
    if failed.any() and not skip_missing:
        first = int(np.argmax(failed))
        raise series_failure(observation._link, int(request.channels[first]),
                             int(request.series[first]), int(outcomes[first]))
    kept = np.flatnonzero(~failed)
    if not len(kept):
        return pd.DataFrame({"time": pd.Series([], dtype="datetime64[ns]"),
                             **{name: [] for name in LONG_COLUMNS[1:]}}, columns=LONG_COLUMNS)
    lengths = lengths[kept]
    rows = int(lengths.sum())
    names, name_codes = _codes([request.names[i] for i in kept])
    labels, label_codes = _codes([request.labels[i] for i in kept])
    # time, channel, series, sample and value take 8 bytes a row each.
    row_bytes = 5 * 8 + name_codes.itemsize + label_codes.itemsize
    _check_frame_size(observation, "long", f"{rows} rows", rows * row_bytes)
    channels = request.channels[kept].astype(np.int64)
    times = _long_times(observation, request, np.unique(channels), skip_missing)
    # The values of the kept series, one after another, are the flat array.
    value = flat
    time = np.full(rows, np.datetime64("NaT", "ns"), dtype="datetime64[ns]")
    bounds = np.concatenate(([0], np.cumsum(lengths)))
    for i, channel in enumerate(channels.tolist()):
        own = times.get(channel)
        if own is not None and len(own) == lengths[i]:
            time[bounds[i]:bounds[i + 1]] = own
    channel = np.repeat(channels, lengths)
    series = np.repeat(request.series[kept].astype(np.int64), lengths)
    sample = np.arange(rows, dtype=np.int64) - np.repeat(bounds[:-1], lengths)
    name_column = np.repeat(name_codes, lengths)
    label_column = np.repeat(label_codes, lengths)
    return pd.DataFrame({
        "time": time,
        "channel": channel,
        "channel_name": pd.Categorical.from_codes(name_column, categories=names),
        "series": series,
        "value_type": pd.Categorical.from_codes(label_column, categories=labels),
        "sample": sample,
        "value": value,
    }, copy=False)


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
    if not values.flags.writeable:  # a shared array: the Series gets its own
        values = values.copy()
    times = channel.times()
    if len(values) != len(times):
        raise SeriesError(f"{series!r} has {len(values)} values for {len(times)} times")
    result = pd.Series(values, index=pd.DatetimeIndex(times, name="time", copy=False),
                       name=(channel.name, series_label(series)), copy=False)
    result.attrs.update(column_metadata(channel, series))
    return result
