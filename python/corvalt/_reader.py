"""The package's one road to the library: a narrow reader of one open file
and of the observations requested on it, over the native extension
module. The public objects (File, Observation, Channel, Series) call
nothing else."""

from __future__ import annotations

import os
from typing import Any, Callable, Dict, List, NamedTuple, Optional, Tuple

import numpy as np

from . import _corvalt_native as _native  # type: ignore[attr-defined]
from .errors import ClosedError, WriteError


class ChannelInfo(NamedTuple):
    """What the library reports of one channel instance."""

    name: str
    series_count: int
    phase: int
    quantity_type: str
    quantity_measured: int
    frequency: Optional[float]
    group_id: Optional[int]
    definition: Optional[int] = None


class SeriesDefinitionInfo(NamedTuple):
    """What the series definition says; every instance of its channel
    definition shares it."""

    units: int
    characteristic: str
    value_type: str
    value_type_name: str


class SeriesEncodingInfo(NamedTuple):
    """What the series instance stores of its encoding."""

    physical_type: Optional[int]
    scale: float
    offset: float


class Description(NamedTuple):
    """What describes an observation's channels and series (see
    ObservationReader.description): by channel, and by channel and
    series."""

    channels: List[Optional[ChannelInfo]]
    definitions: List[List[Optional[SeriesDefinitionInfo]]]
    encodings: List[List[SeriesEncodingInfo]]


#: Values are stored but cannot be decoded; the argument says why.
Undecodable = _native.Undecodable
#: The observation was released or its file closed; the argument says which.
Closed = _native.UseAfterClose
#: Why values_many gave no values, by its outcome code.
OUTCOME_REASONS: Tuple[str, ...] = _native.outcome_reasons
OUTCOME_NONE_STORED = 1


# The walk's result codes, as the reader reports them.
WALK_OK = 0
WALK_NO_FIRST_HEADER = -1
WALK_NO_FIRST_BODY = -2
WALK_TOTAL_FILE_COMPRESSION = -3
WALK_UNSUPPORTED_ALGORITHM = -4


def library_version() -> str:
    """The version of the native part: "corvalt" and the project's version
    ("corvalt 1.1.0")."""
    return _native.version()


def identifier_name(family: str, value: object) -> Optional[str]:
    """The dictionary name of an identifier value of a family ("phase",
    "quantity_measured", "units", "trigger_method", "physical_type",
    "quantity_type", "value_type", "characteristic"), or None when the
    dictionary has none. Every name the package shows comes from here."""
    return _native.identifier_name(family, value)


def units_symbol(units: int) -> str:
    """The symbol values in the units (a tagQuantityUnitsID value) are
    written with ("V", "A", "Hz", "%"), or "" where the units have none."""
    return _native.units_symbol(units)


def _closed(error: Exception, who: Callable[[], str]) -> ClosedError:
    return ClosedError(f"{who()} cannot be used: {error}")


class FileReader:
    """One open file: the record list and requests for observations.
    ``close`` releases every observation still live and then the reader;
    it is idempotent."""

    def __init__(self, native: Any, name: str, size: int) -> None:
        self._native = native
        self.name = name
        #: The file's length in bytes, which bounds what reading it may hold.
        self.size = size
        self.walk_code: int = native.walk_code
        #: True when the whole record chain was walked.
        self.walked: bool = self.walk_code == WALK_OK
        self.records: List[Tuple[str, str]] = native.records()
        # What channel and series definitions say, by (data source record,
        # definition index[, series index]): a name that thousands of
        # channels share is decoded and kept once, and a definition is
        # described once for all its instances.
        self.channel_names: Dict[Tuple[int, int], str] = {}
        # The series definitions of each channel shape (definition index,
        # series count), by data source record.
        self.shape_definitions: Dict[int, Dict[Tuple[int, int], list]] = {}
        self._data_sources: List[int] = []
        latest = -1
        for kind, _ in self.records:
            self._data_sources.append(latest)
            if kind == "tagRecDataSource":
                latest = len(self._data_sources) - 1

    def data_source_before(self, record_index: int) -> int:
        """The record index of the nearest data source record before the
        record, the one an observation there takes its definitions from;
        -1 when there is none."""
        return self._data_sources[record_index]

    @property
    def closed(self) -> bool:
        return self._native.closed

    def integrity(self) -> Tuple[bool, List[Tuple[Optional[int], str]]]:
        """(True when nothing was lost, [(record index, or None for the file
        as a whole, what was lost)]) as far as the file was walked and
        read so far; after close, as far as it was read before."""
        return self._native.integrity()

    @property
    def live_count(self) -> int:
        return self._native.live_count

    def request(self, record_index: int) -> Optional["ObservationReader"]:
        """An observation over the record, or None when its body cannot be
        read or it is not an observation. Raises ClosedError when closed."""
        try:
            native = self._native.request(record_index)
        except _native.UseAfterClose as error:
            raise _closed(error, lambda: f"record {record_index} of {self.name!r}") from None
        return None if native is None else ObservationReader(native, self, record_index)

    def close(self) -> None:
        self._native.close()

    def _file_call(self, method: Callable[..., Any], *args: Any) -> Any:
        try:
            return method(*args)
        except _native.UseAfterClose as error:
            raise _closed(error, lambda: repr(self.name)) from None

    def events(self, name: str, nominal: Optional[float],
               waveforms: bool = True) -> List[tuple]:
        """The file's event rows as the library's analysis lists them (see
        corvalt.events)."""
        return self._file_call(self._native.events, name, nominal, waveforms)

    def compliance_input(self, name: str) -> tuple:
        """The file's ten-minute values for the EN 50160 checks."""
        return self._file_call(self._native.compliance_input, name)


class ObservationReader:
    """The library's side of one observation. ``describe``, when set, is a
    weak method naming it in the messages of ClosedError."""

    def __init__(self, native: Any, file: FileReader, record_index: int) -> None:
        self._native = native
        self._file = file
        self._data_source = file.data_source_before(record_index)
        self.values = native.bound_values()  # type: ignore[method-assign]
        self.describe: Optional[Callable[[], Optional[Callable[[], str]]]] = None

    def _call(self, method: Callable[..., Any], *args: Any) -> Any:
        """method(*args) of the native observation, its use after release
        or close raised as ClosedError."""
        try:
            return method(*args)
        except _native.UseAfterClose as error:
            raise _closed(error, self._who) from None

    def _who(self) -> str:
        describe = self.describe() if self.describe is not None else None
        return describe() if describe is not None else "the observation"

    @property
    def live(self) -> bool:
        return self._native.live

    def release(self) -> None:
        self._native.release()

    def info(self) -> Optional[tuple]:
        """(name, start in fractional days, channel count, start day,
        start seconds), or None."""
        return self._call(self._native.info)

    def trigger(self) -> Optional[tuple]:
        """(trigger method, trigger time in fractional days, day, seconds),
        or None."""
        return self._call(self._native.trigger)

    def series_count(self, channel: int) -> int:
        """The number of series instances of the channel (0 when none)."""
        return self._call(self._native.series_count, channel)

    def event(self) -> tuple:
        """(disturbance category GUID text or None, [(channel, series, tag
        name, value)], [(definition, channel, resolved, name, phase)]): the
        event as the library's domain model reads it."""
        return self._call(self._native.event)

    def event_rows(self, name: str, number: int, nominal: Optional[float]) -> List[tuple]:
        """The observation's event rows, as File.events gives a file's."""
        return self._call(self._native.event_rows, name, number, nominal)

    def envelopes(self, nominal: Optional[float]) -> List[tuple]:
        """[(channel, times, rms)]: each voltage waveform's Urms(1/2), times
        in seconds from the observation's start."""
        return self._call(self._native.envelopes, nominal)

    def series_quantities(self, channel: int, index: int) -> tuple:
        """(base quantity, nominal quantity) of a series, each None when
        not stored as a number."""
        return self._call(self._native.series_quantities, channel, index)

    def series_counts(self) -> List[int]:
        """The number of series instances of each channel."""
        return self._call(self._native.series_counts)

    def description(self) -> "Description":
        """What describes every channel and series of the observation, read
        in one call: each channel's ChannelInfo (None when it cannot be
        described), each series' SeriesDefinitionInfo (None when the
        definition lacks it) and SeriesEncodingInfo, channel by channel.
        The definitions of a channel shape (definition index, series
        count) are read once per data source."""
        shapes = self._file.shape_definitions.setdefault(self._data_source, {})
        found = self._call(self._native.describe, shapes)
        names = self._file.channel_names
        channels: List[Optional[ChannelInfo]] = []
        definitions: List[List[Optional[SeriesDefinitionInfo]]] = []
        encodings: List[List[SeriesEncodingInfo]] = []
        for channel, series, stored, shape in found:
            if channel is None:
                channels.append(None)
            else:
                definition = channel[7]
                name = channel[0]
                if definition is not None:
                    # Given on the first channel of its definition alone.
                    key = (self._data_source, definition)
                    name = names[key] if name is None else names.setdefault(key, name)
                channels.append(ChannelInfo(name, *channel[1:]))
            if series is None:  # the shape's, given before
                listed = shapes[shape]
            else:
                listed = [None if raw is None else SeriesDefinitionInfo(*raw) for raw in series]
                if shape is not None:
                    shapes[shape] = listed
            definitions.append(listed)
            encodings.append([SeriesEncodingInfo(*raw) for raw in stored])
        return Description(channels, definitions, encodings)

    def channel_and_series(self, index: int) -> Tuple[Optional[ChannelInfo],
                                                      List[Optional[SeriesDefinitionInfo]]]:
        """The channel's ChannelInfo (None when it cannot be described) and
        each of its series' SeriesDefinitionInfo (none when the channel
        gives None), in one call: what a frame's channel template needs."""
        found, series = self._call(self._native.channel_and_series, index)
        if found is None:
            return None, []
        return (ChannelInfo(*found),
                [None if raw is None else SeriesDefinitionInfo(*raw) for raw in series])

    @property
    def data_source(self) -> int:
        """The record index of the data source the observation takes its
        definitions from (-1 when none)."""
        return self._data_source

    def channel_shapes(self) -> Tuple[List[Optional[int]], List[int]]:
        """Each channel's definition index (None when it stores none) and
        series count."""
        return self._call(self._native.channel_shapes)

    def values_many(self, channels: np.ndarray, series: np.ndarray, limit: int = -1,
                    block: bool = False) -> Tuple[Optional[np.ndarray], np.ndarray, np.ndarray]:
        """The values of the series (channels[i], series[i]) in one call:
        (all values one after another, the count of each, the outcome of
        each: an index into OUTCOME_REASONS, 0 for values, 1 for none
        stored, 2 and up for values that cannot be decoded). With a limit
        of 0 or more, None in place of values that would take more bytes,
        or with block, in place of values whose block (the longest
        series' count for every series) would. Raises ClosedError after
        release or close."""
        return self._call(self._native.values_many, channels, series, limit, block)

    def values_block(self, channels: np.ndarray, series: np.ndarray, rows: int
                     ) -> Tuple[np.ndarray, np.ndarray, np.ndarray, int, int]:
        """The values of the series (channels[i], series[i]) as the rows of
        one (series x rows) array, a row of NaN for a series that gives no
        values or not rows of them; with the count and outcome of each as
        values_many gives them, the largest outcome, and the position of
        the first series with values but not rows of them (-1 when none)."""
        return self._call(self._native.values_block, channels, series, rows)

    def values_distinct(self, channels: np.ndarray, series: np.ndarray
                        ) -> Tuple[np.ndarray, np.ndarray, np.ndarray, np.ndarray, int]:
        """The values of the series (channels[i], series[i]) with equal
        value sets (bit for bit) told apart: (the distinct sets one after
        another, the count of each set, the set of each series or -1 when
        its values cannot be decoded, the outcome of each series as
        values_many gives it, the largest outcome). A series that stores
        nothing counts as the empty set."""
        return self._call(self._native.values_distinct, channels, series)

    def channel_labels(self, cut_names: bool = False) -> List[str]:
        """The label of every channel, as the tool's column headers name
        it ("Va", "Va HD h2", "Va #3"); with cut_names, a long name cut
        first, as display_text cuts it."""
        return self._call(self._native.channel_labels, cut_names)

    def channel_groups(self) -> List[Optional[int]]:
        """Each channel's group id, None where it stores none."""
        return self._call(self._native.channel_groups)

    def time_bounds(self, channels: List[int]) -> Optional[Tuple[int, int]]:
        """The first and last time of the channels on a timeline, in
        nanoseconds after day 0, from their time series alone; None when
        none has a time."""
        return self._call(self._native.time_bounds, channels)

    def column_keys(self, channels: np.ndarray, series: np.ndarray
                    ) -> List[Tuple[str, str, str]]:
        """(channel label, value type label, flat name "Va AVG [V]") of the
        series (channels[i], series[i]), from their descriptions."""
        return self._call(self._native.column_keys, channels, series)

    def values(self, channel: int, index: int) -> np.ndarray:
        """The decoded values in a float64 array that the caller owns, or a
        read-only view of the one array of values that several series of
        the observation show (empty when the series stores none). Raises
        Undecodable when values
        are stored but cannot be decoded, and Closed (not ClosedError: the
        caller names what was used) after release or close. The native
        call itself, set per instance, for it is the hot path of reading."""
        raise NotImplementedError  # replaced in __init__


#: new_series(Series, link, channel, count): the channel's Series objects,
#: as Series(link, channel, index) makes each.
new_series = _native.new_series


def display_text(text: str) -> str:
    """The text as the tool shows it in tables and headers: a text of more
    than 256 bytes cut there, with its length ("... (1048576 bytes)")."""
    return _native.display_text(text)


def timeline(parts: List[Tuple[ObservationReader, np.ndarray, np.ndarray]]) -> tuple:
    """The tool's timeline of the series (channels[i], series[i]) of each
    part's observation: (columns [((channel label, value type label, flat
    name), part, channel, series of its first appearance)], the rows'
    times in nanoseconds after day 0, each cell's row, column and value,
    the count of values without a time, the count left out as repeats)."""
    natives = [(reader._native, channels, series) for reader, channels, series in parts]
    try:
        return _native.timeline(natives)
    except _native.UseAfterClose as error:
        raise ClosedError(f"a timeline cannot be read: {error}") from None


Source = Any


def open_source(source: Source) -> FileReader:
    """Opens a path (str or os.PathLike), a file image (bytes, bytearray,
    memoryview or any contiguous buffer) or a binary file object (read
    to its end); the caller checks ``walked`` and ``records``."""
    if isinstance(source, (bytes, bytearray, memoryview)):
        return FileReader(_native.open_memory(source), "<memory>", memoryview(source).nbytes)
    if hasattr(source, "read") and not isinstance(source, (str, os.PathLike)):
        data = source.read()
        if not isinstance(data, (bytes, bytearray, memoryview)):
            raise TypeError("a file object given to corvalt.open must be opened in "
                            "binary mode")
        name = getattr(source, "name", None)
        return FileReader(_native.open_memory(data),
                          os.fsdecode(name) if isinstance(name, (str, bytes)) else "<stream>",
                          memoryview(data).nbytes)
    path = os.fspath(source)
    native = _native.open_path(os.fsencode(path))
    try:
        size = os.stat(path).st_size
    except OSError:  # gone since: the walk has said what it found
        size = 0
    return FileReader(native, os.fsdecode(path), size)


def write_file(path: str, items: List[Any], compression: str) -> None:
    """Writes the items as one PQDIF file: ObservationReaders (their
    records as they are) and frame descriptions (see _write)."""
    native = [item._native if isinstance(item, ObservationReader) else item
              for item in items]
    try:
        _native.write(path, native, compression)
    except _native.WriteFailure as error:
        raise WriteError(str(error), path) from None
