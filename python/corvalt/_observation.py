"""Observations of an open file, their channels and series, and the
series values as NumPy arrays."""

import ctypes
import datetime
import weakref

import numpy as np

from ._handle import GUID_TEXT_SIZE, read_text
from .errors import ChannelError, ClosedError, ObservationError, SeriesError

# Days in files are counted from here unless a file is opened with another
# epoch.
DEFAULT_EPOCH = datetime.datetime(1899, 12, 30)


def days_to_datetime(days, epoch=DEFAULT_EPOCH):
    """Fractional days after epoch as a datetime (microsecond resolution)."""
    return epoch + datetime.timedelta(days=days)


class Trigger:
    """What triggered an observation: the stored trigger method identifier
    and the trigger time in fractional days."""

    __slots__ = ("method", "time", "_epoch")

    def __init__(self, method, time, epoch):
        self.method = method
        self.time = time
        self._epoch = epoch

    @property
    def time_datetime(self):
        return days_to_datetime(self.time, self._epoch)

    def __repr__(self):
        return f"Trigger(method={self.method}, time={self.time!r})"


class _ObservationLink:
    """The library's side of one observation: shared by the Observation and
    every Channel and Series taken from it, none of which point back, so
    the observation is released as soon as the last of them goes."""

    def __init__(self, file, record_index, cell):
        self.file = file  # keeps the file open as long as this lives
        self.state = file._state
        self.library = self.state.library
        self.cell = cell
        self.release = weakref.finalize(self, self.state.release, cell)
        self.index = record_index
        self.name = None

    @property
    def live(self):
        return self.state.is_live(self.cell)

    def describe(self):
        who = "the observation" if self.name is None else f"observation {self.name!r}"
        return f"{who} at record {self.index} of {self.file.path!r}"

    def call(self, function, *arguments):
        """Calls function(handle, observation, *arguments) under the
        handle's lock; ClosedError when the observation is no longer live."""
        with self.state.lock:
            if not self.state.is_live(self.cell):
                why = "the file is closed" if self.state.closed else "it was released"
                raise ClosedError(f"{self.describe()} cannot be used: {why}")
            return function(self.state.handle, self.cell.pointer, *arguments)


class Observation:
    """One observation record of an open file.

    It is released when ``release()`` is called, when it and every channel
    and series taken from it are garbage collected, or when its file
    closes, and always before the file's handle goes. Name, start and
    channel count are read at once; trigger, channels and series when first
    asked for.
    """

    def __init__(self, file, record_index, cell):
        self._link = _ObservationLink(file, record_index, cell)
        self._trigger = _UNREAD
        self._channels = None
        try:
            self._read_info()
        except BaseException:
            self._link.release()
            raise

    def _read_info(self):
        link = self._link
        start = ctypes.c_double(0.0)
        count = ctypes.c_int(0)
        name = read_text(
            lambda buffer, size: link.call(
                link.library.pqdif_observation_info,
                ctypes.byref(start), buffer, size, ctypes.byref(count),
            )
        )
        if name is None:
            raise ObservationError(
                f"cannot read the name and start time of {link.describe()}"
            )
        link.name = name
        self.start = start.value
        self._channel_count = count.value

    @property
    def index(self):
        """The observation's record index in its file."""
        return self._link.index

    @property
    def name(self):
        return self._link.name

    @property
    def file(self):
        return self._link.file

    @property
    def released(self):
        return not self._link.live

    def release(self):
        """Releases the observation on the library's side; idempotent."""
        self._link.release()

    def __enter__(self):
        return self

    def __exit__(self, *exc_info):
        self.release()

    def __repr__(self):
        state = " released" if self.released else ""
        return f"<corvalt.Observation {self.name!r} record {self.index}{state}>"

    @property
    def start_datetime(self):
        """The start time as a datetime, days counted from the file's epoch."""
        return days_to_datetime(self.start, self._link.file.epoch)

    @property
    def trigger(self):
        """A Trigger, or None when the observation stores no (readable)
        trigger method and time."""
        if self._trigger is _UNREAD:
            link = self._link
            method = ctypes.c_int(0)
            time = ctypes.c_double(0.0)
            ok = link.call(
                link.library.pqdif_observation_trigger_info,
                ctypes.byref(method), ctypes.byref(time),
            )
            self._trigger = Trigger(method.value, time.value, link.file.epoch) if ok else None
        return self._trigger

    @property
    def channels(self):
        """The channel instances, in stored order."""
        if self._channels is None:
            self._channels = tuple(
                Channel(self._link, index) for index in range(self._channel_count)
            )
        return self._channels

    def to_dataframe(self, skip_missing=False):
        """Every value of every series as a pandas DataFrame in long form:
        one row per value, with columns channel, channel_name, series,
        value_type, sample and value. Needs pandas. A series without
        readable values raises SeriesError, or adds no rows when
        skip_missing is true (recordings often hold such series)."""
        try:
            import pandas
        except ImportError as error:
            raise ImportError(
                "Observation.to_dataframe needs pandas, which is not installed"
            ) from error
        columns = ["channel", "channel_name", "series", "value_type", "sample", "value"]
        frames = []
        for channel in self.channels:
            for series in channel.series:
                try:
                    values = series.values()
                except SeriesError:
                    if not skip_missing:
                        raise
                    continue
                frames.append(pandas.DataFrame({
                    "channel": channel.index,
                    "channel_name": channel.name,
                    "series": series.index,
                    "value_type": series.value_type,
                    "sample": np.arange(len(values)),
                    "value": values,
                }, columns=columns))
        if not frames:
            return pandas.DataFrame(columns=columns)
        return pandas.concat(frames, ignore_index=True)


class _Unread:
    __slots__ = ()


_UNREAD = _Unread()


class Channel:
    """A channel instance of an observation, described by its definition.

    ``quantity_type`` is GUID text; ``frequency`` and ``group_id`` are None
    when the instance stores none.
    """

    def __init__(self, link, index):
        self._link = link
        self.index = index
        self._series = None
        series_count = ctypes.c_int(0)
        phase = ctypes.c_int(0)
        measured = ctypes.c_int(0)
        quantity_type = ctypes.create_string_buffer(GUID_TEXT_SIZE)
        name = read_text(
            lambda buffer, size: link.call(
                link.library.pqdif_observation_channel_info_ex, index, buffer, size,
                ctypes.byref(series_count), ctypes.byref(phase),
                quantity_type, GUID_TEXT_SIZE, ctypes.byref(measured),
            )
        )
        if name is None:
            raise ChannelError(
                f"cannot describe {self._describe()}: the observation has no "
                "data source, or the channel's definition is missing or lacks a phase"
            )
        self.name = name
        self.phase_id = phase.value
        self.quantity_type = quantity_type.value.decode("ascii")
        self.quantity_measured = measured.value
        self._series_count = series_count.value
        frequency = ctypes.c_double(0.0)
        ok = link.call(
            link.library.pqdif_observation_channel_freq, index, ctypes.byref(frequency)
        )
        self.frequency = frequency.value if ok else None
        group = ctypes.c_int(0)
        ok = link.call(
            link.library.pqdif_observation_channel_group_id, index, ctypes.byref(group)
        )
        self.group_id = group.value if ok else None

    def _describe(self):
        return f"channel {self.index} of {self._link.describe()}"

    @property
    def series(self):
        """The series instances of the channel, in stored order."""
        if self._series is None:
            self._series = tuple(
                Series(self._link, self.index, index) for index in range(self._series_count)
            )
        return self._series

    def __repr__(self):
        return f"<corvalt.Channel {self.index} {self.name!r}>"


class Series:
    """A series of a channel: its description and its values.

    ``units`` is the quantity units identifier, ``characteristic`` and
    ``value_type`` are GUID texts, ``physical_type`` the stored type code
    (None when the observation lacks the series instance).
    """

    def __init__(self, link, channel_index, index):
        self._link = link
        self.channel_index = channel_index
        self.index = index
        units = ctypes.c_int(0)
        physical_type = ctypes.c_int(-1)
        scale = ctypes.c_double(1.0)
        offset = ctypes.c_double(0.0)
        characteristic = ctypes.create_string_buffer(GUID_TEXT_SIZE)
        value_type = ctypes.create_string_buffer(GUID_TEXT_SIZE)
        ok = link.call(
            link.library.pqdif_observation_series_info_ex,
            channel_index, index, ctypes.byref(units),
            characteristic, GUID_TEXT_SIZE, value_type, GUID_TEXT_SIZE,
            ctypes.byref(physical_type), ctypes.byref(scale), ctypes.byref(offset),
        )
        if not ok:
            raise SeriesError(
                f"cannot describe {self._describe()}: the observation has no "
                "data source, or the channel's definition lacks the series"
            )
        self.units = units.value
        self.characteristic = characteristic.value.decode("ascii")
        self.value_type = value_type.value.decode("ascii")
        self.physical_type = None if physical_type.value == -1 else physical_type.value
        self.scale = scale.value
        self.offset = offset.value

    def _describe(self):
        return (
            f"series {self.index} of channel {self.channel_index} of "
            f"{self._link.describe()}"
        )

    def values(self):
        """The decoded values as a new float64 array, copied once from the
        library's array, which is freed before this returns."""
        link = self._link
        array = ctypes.POINTER(ctypes.c_double)()
        count = ctypes.c_int(0)
        ok = link.call(
            link.library.pqdif_observation_series_data,
            self.channel_index, self.index, ctypes.byref(array), ctypes.byref(count),
        )
        try:
            if not ok:
                raise SeriesError(f"{self._describe()} has no values that can be decoded")
            if count.value <= 0 or not array:
                return np.empty(0, dtype=np.float64)
            return np.ctypeslib.as_array(array, shape=(count.value,)).copy()
        finally:
            link.library.pqdif_free_double_array(array)

    def __repr__(self):
        return f"<corvalt.Series {self.index} of channel {self.channel_index}>"
