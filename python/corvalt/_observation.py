"""Observations of an open file, their channels and series, the series
values as NumPy arrays and the times as datetime64[ns]."""

from __future__ import annotations

import datetime
import functools
import operator
import weakref
from typing import TYPE_CHECKING, Any, List, NamedTuple, Optional, Tuple, Union

import numpy as np

from . import _times
from ._names import Identifier, identifier
from ._reader import Closed, Undecodable, new_series, units_symbol
from .errors import ChannelError, ClosedError, ObservationError, SeriesError

if TYPE_CHECKING:  # pragma: no cover
    import pandas

    from ._file import File
    from ._reader import Description, ObservationReader

# Units of a channel's time series: seconds after the observation's start,
# or absolute fractional days after the file's epoch.
UNITS_TIMESTAMP = 1
UNITS_SECONDS = 2
TIME_UNITS = (UNITS_TIMESTAMP, UNITS_SECONDS)

TRIGGER_PERIODIC = 2
VALUE_TYPE_VAL = "67f6af97-f753-11cf-9d89-0080c72e70a3"
QUANTITY_TYPE_WAVEFORM = "67f6af80-f753-11cf-9d89-0080c72e70a3"
QUANTITY_TYPE_VALUELOG = "67f6af82-f753-11cf-9d89-0080c72e70a3"


class Characteristic(NamedTuple):
    """One characteristic of an event as the file stores it: where
    (``channel`` and ``series`` indices, None at the observation's or the
    channel's own level), its ``tag`` name ("tagCharactMagnitude",
    "tagCharactDuration", "tagCharactDisturbDirection" ...) and its
    ``value`` (a float, GUID text, text, or a list of them)."""

    channel: Optional[int]
    series: Optional[int]
    tag: str
    value: Any


class Trigger:
    """What triggered an observation: ``method`` the stored trigger method
    (an Identifier: ``ID_TRIGGER_METH_CHANNEL`` ...) and ``time`` the
    trigger time in fractional days as stored."""

    __slots__ = ("method", "time", "_stored", "_epoch")

    def __init__(self, method: int, time: float, day: int, seconds: float,
                 epoch: datetime.datetime) -> None:
        self.method = identifier("trigger_method", method)
        self.time = time
        self._stored = (day, seconds)
        self._epoch = epoch

    @property
    def time_datetime(self) -> Optional[datetime.datetime]:
        """The trigger time as a datetime, or None when the stored time is
        not a number or lies outside datetime's range."""
        return _times.stored_to_datetime(*self._stored, self._epoch)

    @property
    def time64(self) -> np.datetime64:
        """The trigger time as datetime64[ns] (NaT when not a number);
        raises TimeRangeError outside datetime64[ns]'s range."""
        return _times.ns_to_datetime64(_times.stored_to_ns(*self._stored, self._epoch))

    def __repr__(self) -> str:
        return f"Trigger(method={self.method}, time={self.time!r})"


class _ObservationLink:
    """The library's side of one observation, shared by the Observation and
    every Channel and Series taken from it, none of which point back, so
    the observation is released as soon as the last of them goes."""

    def __init__(self, file: "File", number: int, record_index: int,
                 reader: "ObservationReader") -> None:
        self.file = file  # keeps the file open as long as this lives
        self.reader = reader
        self.values = reader.values  # the hot path, one attribute away
        # Series definitions described, by what the library reported.
        self.definitions: dict = file._series_definitions
        self._release = weakref.finalize(self, reader.release)
        # What describes the channels and series, read on first need.
        self._description: Optional["Description"] = None
        self.number = number
        self.record_index = record_index
        self.name: Optional[str] = None
        self.start = 0.0
        self.stored_start: Tuple[int, float] = (0, 0.0)
        reader.describe = weakref.WeakMethod(self.describe)

    @property
    def live(self) -> bool:
        return self.reader.live

    def release(self) -> None:
        self._description = None
        self._release()

    def description(self) -> "Description":
        """What describes every channel and series, read in one call on
        first need and kept until the observation is released."""
        if self._description is None:
            self._description = self.reader.description()
        return self._description

    def describe(self) -> str:
        who = "the observation" if self.name is None else f"observation {self.name!r}"
        return f"{who} at record {self.record_index} of {self.file.path!r}"


class Observation:
    """One observation of an open file: a waveform event or a stretch of
    trend values, with its channels.

    ``index`` is its position among the file's observations (as
    ``File.observations[index]`` and the tool's ``OBS``); ``record_index``
    the position of its record among ``File.records``. ``start`` is the
    start time in fractional days as stored; ``start_datetime`` and
    ``start_time`` give it as a datetime and a datetime64[ns].

    It is released when ``release()`` is called, when it and every channel
    and series taken from it are garbage collected, or when its file
    closes, and always before the file's handle goes.
    """

    def __init__(self, file: "File", number: int, record_index: int,
                 reader: "ObservationReader") -> None:
        self._link = _ObservationLink(file, number, record_index, reader)
        self._trigger: Any = _UNREAD
        self._stored_characteristics: Optional[tuple] = None
        self._channels: Optional[Tuple[Channel, ...]] = None
        try:
            info = reader.info()
            if info is None:
                raise ObservationError(
                    f"cannot read the name and start time of {self._link.describe()}"
                )
            self._link.name, self._link.start, _, day, seconds = info
            self._link.stored_start = (day, seconds)
        except BaseException:
            self._link.release()
            raise

    @property
    def index(self) -> int:
        """The observation's position among its file's observations."""
        return self._link.number

    @property
    def record_index(self) -> int:
        """The position of the observation's record in ``File.records``."""
        return self._link.record_index

    @property
    def name(self) -> str:
        """The stored observation name (empty when none)."""
        return self._link.name or ""

    @property
    def start(self) -> float:
        """The start time in fractional days as stored (0.0 when none)."""
        return self._link.start

    @property
    def file(self) -> "File":
        """The file the observation belongs to."""
        return self._link.file

    @property
    def released(self) -> bool:
        """True once the observation is released on the library's side."""
        return not self._link.live

    def release(self) -> None:
        """Releases the observation on the library's side; idempotent."""
        self._link.release()

    def __enter__(self) -> "Observation":
        return self

    def __exit__(self, *exc_info: object) -> None:
        self.release()

    def __repr__(self) -> str:
        state = " released" if self.released else ""
        return (f"<corvalt.Observation {self.index} {self.name!r} "
                f"record {self.record_index}{state}>")

    @property
    def start_datetime(self) -> Optional[datetime.datetime]:
        """The start time as a datetime, days counted from the file's
        epoch; None when the stored time is not a number or lies outside
        datetime's range."""
        return _times.stored_to_datetime(*self._link.stored_start, self._link.file.epoch)

    @property
    def start_time(self) -> np.datetime64:
        """The start time as datetime64[ns] (NaT when not a number); raises
        TimeRangeError outside datetime64[ns]'s range."""
        return _times.ns_to_datetime64(self._start_ns())

    def _start_ns(self) -> Optional[int]:
        return _times.stored_to_ns(*self._link.stored_start, self._link.file.epoch)

    @property
    def trigger(self) -> Optional[Trigger]:
        """A Trigger, or None when the observation stores no (readable)
        trigger method and time."""
        if self._trigger is _UNREAD:
            found = self._link.reader.trigger()
            self._trigger = None if found is None else Trigger(*found, self._link.file.epoch)
        return self._trigger

    def _event(self) -> tuple:
        if self._stored_characteristics is None:
            self._stored_characteristics = self._link.reader.event()
        return self._stored_characteristics

    def _top_level_number(self, tag: str) -> Optional[float]:
        for c in self.characteristics:
            if c.tag == tag and c.channel is None and isinstance(c.value, float):
                return c.value
        return None

    @property
    def disturbance_category(self) -> Optional[Identifier]:
        """The event's disturbance category (an Identifier:
        ID_DISTURB_1159_SHORTDUR_INSTANT_SAG ...), or None when the
        observation stores none."""
        category = self._event()[0]
        return None if category is None else identifier("disturbance_category", category)

    @property
    def characteristics(self) -> Tuple[Characteristic, ...]:
        """Every characteristic stored with the event (magnitude, duration,
        direction ...), at the observation's, a channel's or a series'
        level, in stored order."""
        return tuple(Characteristic(*c) for c in self._event()[1])

    @property
    def magnitude(self) -> Optional[float]:
        """The event's magnitude stored at the observation's level, or None
        when it stores none there (see ``characteristics``)."""
        return self._top_level_number("tagCharactMagnitude")

    @property
    def duration(self) -> Optional[float]:
        """The event's duration in seconds stored at the observation's
        level, or None when it stores none there."""
        return self._top_level_number("tagCharactDuration")

    @property
    def trigger_channels(self) -> Tuple["Channel", ...]:
        """The channels that triggered the observation: each stored trigger
        index names a channel definition, resolved to the observation's
        first channel on it (indices no channel uses are left out)."""
        channels = self.channels
        return tuple(channels[c] for _, c, _, _, _ in self._event()[2]
                     if c is not None and 0 <= c < len(channels))

    @property
    def channels(self) -> Tuple["Channel", ...]:
        """The channel instances, in stored order."""
        if self._channels is None:
            counts = self._link.reader.series_counts()
            self._channels = tuple(map(functools.partial(Channel, self._link),
                                       range(len(counts)), counts))
        return self._channels

    @property
    def kind(self) -> str:
        """"trend" for periodically recorded values (a value-log quantity
        type or a periodic trigger), else "waveform"."""
        trigger = self.trigger
        if trigger is not None and trigger.method == TRIGGER_PERIODIC:
            return "trend"
        if any(c.quantity_type == QUANTITY_TYPE_VALUELOG for c in self.channels):
            return "trend"
        return "waveform"

    def to_dataframe(self, form: str = "wide", *, skip_missing: bool = False
                     ) -> "pandas.DataFrame":
        """The observation's values as a pandas DataFrame (needs pandas).

        ``form="wide"`` (the default): indexed by a DatetimeIndex of the
        channels' absolute times, one column per (channel, value type) as
        a two-level column index; ``frame.attrs["columns"]`` maps each
        column to its units, phase, quantity measured, characteristic,
        channel and series index. Time series become the index, not
        columns; a series that stores no values gives a column of NaN.

        ``form="long"``: one row per value, with columns channel,
        channel_name, series, value_type, sample and value.

        A series whose values cannot be decoded raises SeriesError, or is
        left out when skip_missing is true.
        """
        from . import _frames

        if form == "wide":
            return _frames.wide_frame(self, skip_missing)
        if form == "long":
            return _frames.long_frame(self, skip_missing)
        raise ValueError(f"form must be 'wide' or 'long', not {form!r}")

    def plot(self, ax: Any = None, *, channels: Any = None,
             window: Optional[Tuple[Any, Any]] = None, envelope: bool = True,
             nominal: Optional[float] = None, **options: Any) -> Any:
        """Draws the observation with matplotlib and returns the figure,
        each phase in its conductor colour and units on both axes.

        A waveform event: one panel per voltage channel, the currents
        together and, with ``envelope``, the voltages' half-cycle RMS
        (Urms(1/2)) with the residual and the dip and swell thresholds as
        levels, against time in ms from the trigger; the trigger is marked,
        each disturbance's duration shaded, and its residual and duration
        (as ``corvalt.events`` finds them; ``nominal`` as there) are in the
        title; zoomed to the disturbances with a few cycles either side
        when there are any. A trend: each
        channel's average inside its min..max band, broken where no values
        were recorded for longer than 1.5 intervals.

        ``channels``: indices, names or globs of names ("V*") to draw.
        ``window``: (t0, t1), seconds on a waveform's axis (from the
        trigger) or absolute times (datetime, datetime64, ISO text); None
        leaves an edge open. ``ax``: an Axes to draw a trend on (waveforms
        always make their own figure)."""
        from . import _plot

        return _plot.plot_observation(self, ax=ax, channels=channels, window=window,
                                      envelope=envelope, nominal=nominal, **options)


class _Unread:
    __slots__ = ()


_UNREAD = _Unread()


class _ChannelDescription:
    """What the channel's definition and instance say, read once."""

    __slots__ = ("name", "phase_id", "phase", "quantity_type", "quantity_measured",
                 "frequency", "group_id")

    def __init__(self, info: Any) -> None:
        self.name = info.name
        self.phase_id = info.phase
        self.phase = identifier("phase", info.phase)
        self.quantity_type = identifier("quantity_type", info.quantity_type)
        self.quantity_measured = identifier("quantity_measured", info.quantity_measured)
        self.frequency = info.frequency
        self.group_id = info.group_id


def _described(name: str, doc: str, part: str = "_description") -> property:
    """A read-only attribute taken from a part of the object's description,
    which is read when first needed (and kept in the slot the part names)."""
    slot = {"_description": "_info", "_encoding": "_stored"}[part]
    read = operator.attrgetter(name)

    def get(described: Any) -> Any:
        found = getattr(described, slot)
        return read(found if found is not None else getattr(described, part)())

    return property(get, doc=doc)


def _channel_text(link: _ObservationLink, index: int) -> str:
    return f"channel {index} of {link.describe()}"


def _series_text(link: _ObservationLink, channel: int, index: int) -> str:
    return f"series {index} of channel {channel} of {link.describe()}"


def describe_channel(link: _ObservationLink, index: int,
                     info: Any = _UNREAD) -> _ChannelDescription:
    """What the channel's definition and instance say (info: what the
    reader gave, read here when not given); ChannelError when they cannot
    be read."""
    if info is _UNREAD:
        info = link.description().channels[index]
    if info is None:
        raise ChannelError(
            f"cannot describe {_channel_text(link, index)}: the observation has no "
            "data source, or the channel's definition is missing or lacks a phase"
        )
    return _ChannelDescription(info)


def describe_series(link: _ObservationLink, channel: int, index: int,
                    info: Any = _UNREAD) -> "_SeriesDefinition":
    """What the series definition says, one description per file for each
    definition (info: what the reader gave, read here when not given);
    SeriesError when it cannot be read."""
    if info is _UNREAD:
        info = link.description().definitions[channel][index]
    if info is None:
        raise SeriesError(
            f"cannot describe {_series_text(link, channel, index)}: the observation has no "
            "data source, or the channel's definition lacks the series"
        )
    found = link.definitions.get(info)
    if found is None:
        found = link.definitions.setdefault(info, _SeriesDefinition(info))
    return found


def describe_whole_channel(link: _ObservationLink, index: int
                           ) -> Tuple[_ChannelDescription, List["_SeriesDefinition"]]:
    """The channel's description and its series', read in one call."""
    info, series = link.reader.channel_and_series(index)
    channel = describe_channel(link, index, info)
    return channel, [describe_series(link, index, s, found) for s, found in enumerate(series)]


class Channel:
    """A channel instance of an observation, described by its definition.

    ``phase``, ``quantity_measured`` and ``quantity_type`` are Identifiers
    (raw value and dictionary name: ``channel.phase.name ==
    "ID_PHASE_AN"``, ``channel.phase.label == "AN"``); ``phase_id`` is the
    raw phase. ``frequency`` and ``group_id`` are None when the instance
    stores none.

    The description is read when one of its attributes is first asked for
    (ChannelError then when it cannot be read); ``series`` needs none.
    """

    def __init__(self, link: _ObservationLink, index: int,
                 series_count: Optional[int] = None) -> None:
        self._link = link
        self.index = index
        self._series: Optional[Tuple[Series, ...]] = None
        self._info: Optional[_ChannelDescription] = None
        self._series_count = (link.reader.series_count(index) if series_count is None
                              else series_count)

    def _description(self) -> _ChannelDescription:
        if self._info is None:
            self._info = describe_channel(self._link, self.index)
        return self._info

    name = _described("name", "The channel name of the channel's definition.")
    phase_id = _described("phase_id", "The stored phase identifier (an int).")
    phase = _described("phase", "The phase (an Identifier: ID_PHASE_AN ...).")
    quantity_type = _described(
        "quantity_type", "The quantity type (an Identifier of GUID text: ID_QT_WAVEFORM ...).")
    quantity_measured = _described(
        "quantity_measured", "The quantity measured (an Identifier: ID_QM_VOLTAGE ...).")
    frequency = _described(
        "frequency", "The channel instance's frequency, or None when it stores none.")
    group_id = _described(
        "group_id", "The channel instance's group, or None when it stores none.")

    def _describe(self) -> str:
        return _channel_text(self._link, self.index)

    @property
    def series(self) -> Tuple["Series", ...]:
        """The series instances of the channel, in stored order."""
        if self._series is None:
            self._series = new_series(Series, self._link, self.index, self._series_count)
        return self._series

    @property
    def time_series(self) -> Optional["Series"]:
        """The channel's first series in seconds or timestamp units (its
        time base), or None."""
        for series in self.series:
            if series.is_time:
                return series
        return None

    def times(self) -> np.ndarray:
        """Absolute times of the channel's samples as datetime64[ns]: its
        time series (seconds after the observation's start, or timestamps
        in days after the file's epoch) made absolute. NaN times become
        NaT; a time outside datetime64[ns]'s range raises TimeRangeError.
        Raises SeriesError when the channel has no time series."""
        series = self.time_series
        if series is None:
            raise SeriesError(f"{self._describe()} has no time series")
        return series.times()

    def to_series(self, value_type: Union[str, Identifier, None] = None
                  ) -> "pandas.Series":
        """One series of the channel as a pandas Series indexed by the
        channel's times (needs pandas). value_type picks the series by its
        label ("AVG"), dictionary name or GUID text; without it the
        channel's only value series is taken (ValueError when there are
        several). The Series' attrs hold units, phase and value type."""
        from . import _frames

        return _frames.channel_series(self, value_type)

    def plot(self, ax: Any = None, *, window: Optional[Tuple[Any, Any]] = None,
             envelope: bool = True, nominal: Optional[float] = None,
             **options: Any) -> Any:
        """Draws this channel alone, as Observation.plot draws it, and
        returns the figure."""
        observation = self._link.file.observations[self._link.number]
        return observation.plot(ax=ax, channels=[self.index], window=window,
                                envelope=envelope, nominal=nominal, **options)

    def __repr__(self) -> str:
        return f"<corvalt.Channel {self.index} {self.name!r} {self.phase.label}>"


class _SeriesDefinition:
    """What the series definition says, read once."""

    __slots__ = ("units", "units_symbol", "characteristic", "value_type",
                 "value_type_name", "names", "label", "is_time")

    def __init__(self, info: Any) -> None:
        self.units = identifier("units", info.units)
        self.units_symbol = units_symbol(info.units)
        self.characteristic = identifier("characteristic", info.characteristic)
        self.value_type = identifier("value_type", info.value_type)
        self.value_type_name = info.value_type_name
        self.is_time = self.units.raw in TIME_UNITS
        if self.value_type.raw == VALUE_TYPE_VAL and self.value_type_name:
            self.label = self.value_type_name.upper()
        else:
            self.label = self.value_type.label
        #: The description by name, as DataFrame column metadata holds it.
        self.names = {"units": str(self.units), "units_id": self.units.raw,
                      "units_symbol": units_symbol(self.units.raw),
                      "value_type": str(self.value_type),
                      "characteristic": str(self.characteristic)}


class _SeriesEncoding:
    """What the series instance stores of its encoding, read once."""

    __slots__ = ("physical_type", "scale", "offset")

    def __init__(self, info: Any) -> None:
        self.physical_type = (None if info.physical_type is None
                              else identifier("physical_type", info.physical_type))
        self.scale = info.scale
        self.offset = info.offset


class Series:
    """A series of a channel: its description and its values.

    ``units``, ``characteristic``, ``value_type`` and ``physical_type``
    are Identifiers (``series.value_type.label == "MIN"``,
    ``series.units.name == "ID_QU_VOLTS"``); each compares equal to its
    raw value (an int, or GUID text). ``physical_type`` is None when the
    observation lacks the series instance.

    The description is read when one of its attributes is first asked for
    (SeriesError then when it cannot be read), so reading values alone
    costs no description.
    """

    __slots__ = ("_link", "channel_index", "index", "__dict__", "__weakref__")

    # Read when first asked for; until then the class's None stands in, so
    # that making a series (one per stored series, read or not) sets only
    # its three slots.
    _info: Optional[_SeriesDefinition] = None
    _stored: Optional[_SeriesEncoding] = None

    def __init__(self, link: _ObservationLink, channel_index: int, index: int) -> None:
        self._link = link
        self.channel_index = channel_index
        self.index = index

    def _description(self) -> _SeriesDefinition:
        if self._info is None:
            self._info = describe_series(self._link, self.channel_index, self.index)
        return self._info

    def _encoding(self) -> _SeriesEncoding:
        if self._stored is None:
            self._description()  # an instance is described only with its definition
            self._stored = _SeriesEncoding(
                self._link.description().encodings[self.channel_index][self.index])
        return self._stored

    units = _described("units", "The quantity units (an Identifier: ID_QU_VOLTS ...).")
    units_symbol = _described(
        "units_symbol", 'The units\' symbol ("V", "A", "Hz", "%", "s"), "" when they have none.')
    characteristic = _described(
        "characteristic", "The quantity characteristic (an Identifier of GUID text).")
    value_type = _described(
        "value_type", "The value type (an Identifier: ID_SERIES_VALUE_TYPE_MIN ...).")
    physical_type = _described(
        "physical_type", "The stored values' physical type (an Identifier), or None "
        "when the observation lacks the series instance.", "_encoding")
    scale = _described("scale", "The stored scale (1.0 when none).", "_encoding")
    offset = _described("offset", "The stored offset (0.0 when none).", "_encoding")
    value_type_name = _described(
        "value_type_name", "The series definition's value type name text (empty when none).")

    def _describe(self) -> str:
        return _series_text(self._link, self.channel_index, self.index)

    label = _described(
        "label", "A short name of what the series holds: the value type's dictionary "
        'label ("MIN", "AVG", "MAX", "TIME"); for the generic value type VAL, the '
        'definition\'s value type name text in upper case when it has one ("min" gives '
        '"MIN"); else the value type\'s GUID text.')
    is_time = _described("is_time", "True for a series in seconds or timestamp units.")

    @property
    def base_quantity(self) -> Optional[float]:
        """The series instance's stored base quantity (the reference of
        its event's residual), or None when it stores none."""
        return self._link.reader.series_quantities(self.channel_index, self.index)[0]

    @property
    def nominal_quantity(self) -> Optional[float]:
        """The series definition's stored nominal quantity, or None when it
        stores none."""
        return self._link.reader.series_quantities(self.channel_index, self.index)[1]

    def values(self) -> np.ndarray:
        """The decoded values as a new float64 array that the caller owns;
        empty when the series stores none. Values that several series of
        the observation show (a shared series, values entries that link to
        one stored vector) are decoded once and come as read-only views of
        one array. Raises SeriesError, saying why, when values are stored
        but cannot be decoded."""
        try:
            return self._link.values(self.channel_index, self.index)
        except Undecodable as why:
            raise SeriesError(f"{self._describe()}: {why}") from None
        except Closed as why:
            raise ClosedError(f"{self._link.describe()} cannot be used: {why}") from None

    def times(self) -> np.ndarray:
        """This time series' values as absolute datetime64[ns] times:
        seconds after the observation's start, or timestamps in days after
        the file's epoch. NaN becomes NaT; a time outside datetime64[ns]'s
        range raises TimeRangeError; a series in other units SeriesError."""
        if not self.is_time:
            raise SeriesError(f"{self._describe()} is not a time series (units {self.units})")
        return self.times_of(self.values())

    def times_of(self, values: np.ndarray) -> np.ndarray:
        """values, taken as this time series' values, as absolute times
        (what times() gives, without decoding the values again)."""
        return absolute_times(self._link, self.units.raw, values, self._describe())

    def __repr__(self) -> str:
        return (f"<corvalt.Series {self.index} of channel {self.channel_index} "
                f"{self.label} [{self.units.label}]>")


def absolute_times(link: _ObservationLink, units: int, values: np.ndarray,
                   what: str) -> np.ndarray:
    """values of a time series in units (timestamp or seconds) of the
    observation as absolute datetime64[ns] times; what names the series
    in errors."""
    if units == UNITS_TIMESTAMP:
        return _times.offsets_to_datetime64(
            _times.epoch_ns(link.file.epoch), values, _times.NS_PER_DAY, what)
    start = _times.stored_to_ns(*link.stored_start, link.file.epoch)
    if start is None:
        raise _times.TimeRangeError(f"the start time of {link.describe()} is not a number")
    return _times.offsets_to_datetime64(start, values, _times.NS_PER_SECOND, what)
