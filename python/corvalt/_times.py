"""Stored times (fractional days after an epoch, or seconds after an
observation's start) as datetimes and NumPy datetime64[ns] values."""

from __future__ import annotations

import datetime
import math
from typing import Optional

import numpy as np

from .errors import CorvaltError

# Writers in the field count days from 1899-12-30 (the spreadsheet date
# convention); files are read so unless opened with another epoch.
DEFAULT_EPOCH = datetime.datetime(1899, 12, 30)

_NS_PER_DAY = 86_400_000_000_000
_NS_PER_SECOND = 1_000_000_000
_UNIX = datetime.datetime(1970, 1, 1)
_UNIX_AWARE = datetime.datetime(1970, 1, 1, tzinfo=datetime.timezone.utc)


class TimeRangeError(CorvaltError, ValueError):
    """A stored time is not a number, or lies outside what the requested
    time type can hold (datetime: years 1 to 9999; datetime64[ns]: 1677 to
    2262)."""


def epoch_ns(epoch: datetime.datetime) -> int:
    """The epoch as nanoseconds since 1970-01-01 (UTC for aware epochs)."""
    if epoch.tzinfo is None:
        delta = epoch - _UNIX
    else:
        delta = epoch - _UNIX_AWARE
    return (delta.days * 86_400 + delta.seconds) * _NS_PER_SECOND + delta.microseconds * 1000


def days_to_datetime(days: float, epoch: datetime.datetime = DEFAULT_EPOCH
                     ) -> Optional[datetime.datetime]:
    """Fractional days after epoch as a datetime (microsecond resolution),
    or None when days is not a number or the result lies outside
    datetime's range."""
    if not math.isfinite(days):
        return None
    try:
        return epoch + datetime.timedelta(days=days)
    except OverflowError:
        return None


def days_to_ns(days: float, epoch: datetime.datetime) -> Optional[int]:
    """Fractional days after epoch as integer nanoseconds since 1970, to
    the microsecond, or None when days is not a number. The whole days and
    the fraction are converted apart so a day count near 45,000 keeps all
    the detail the double holds."""
    if not math.isfinite(days):
        return None
    whole = math.floor(days)
    # A double of days near 45,000 carries about 0.6 us; finer digits are
    # noise of the conversion, not of the recording.
    fraction = round((days - whole) * _NS_PER_DAY / 1000) * 1000
    return epoch_ns(epoch) + int(whole) * _NS_PER_DAY + int(fraction)


def stored_to_ns(day: int, seconds: float, epoch: datetime.datetime) -> Optional[int]:
    """A stored time (whole days after epoch, then seconds) as integer
    nanoseconds since 1970, exactly; None when seconds is not a number."""
    if not math.isfinite(seconds):
        return None
    whole = math.floor(seconds)
    fraction = round((seconds - whole) * _NS_PER_SECOND)
    return (epoch_ns(epoch) + day * _NS_PER_DAY + int(whole) * _NS_PER_SECOND
            + int(fraction))


def stored_to_datetime(day: int, seconds: float, epoch: datetime.datetime
                       ) -> Optional[datetime.datetime]:
    """A stored time as a datetime (microsecond resolution), or None when
    seconds is not a number or the result lies outside datetime's range."""
    if not math.isfinite(seconds):
        return None
    try:
        return epoch + datetime.timedelta(days=day, seconds=seconds)
    except OverflowError:
        return None


_FAST_LIMIT = float(1 << 22)

_NS_MIN = np.iinfo(np.int64).min + 1  # the smallest value is NaT itself
_NS_MAX = np.iinfo(np.int64).max


def ns_to_datetime64(ns: Optional[int]) -> np.datetime64:
    """Nanoseconds since 1970 as datetime64[ns]; NaT for None. Raises
    TimeRangeError outside datetime64[ns]'s range."""
    if ns is None:
        return np.datetime64("NaT", "ns")
    if not _NS_MIN <= ns <= _NS_MAX:
        raise TimeRangeError(f"{ns} ns after 1970 is outside datetime64[ns]'s range")
    return np.datetime64(ns, "ns")


def offsets_to_datetime64(base_ns: int, offsets: np.ndarray, unit_ns: int,
                          what: str) -> np.ndarray:
    """base + offsets x unit as datetime64[ns]: NaN offsets become NaT, and
    an offset beyond datetime64[ns]'s range raises TimeRangeError naming
    what. Whole units and fractions are scaled apart to keep precision."""
    offsets = np.asarray(offsets, dtype=np.float64)
    if offsets.size and unit_ns <= _NS_PER_SECOND and abs(base_ns) < _NS_MAX - (1 << 53):
        # Seconds below 2**22 (48 days) scale to nanoseconds below 2**53,
        # where one product and one rounding are exact to the nanosecond.
        low, high = offsets.min(), offsets.max()
        if -_FAST_LIMIT < low and high < _FAST_LIMIT:
            ns = np.rint(offsets * unit_ns).astype(np.int64)
            ns += np.int64(base_ns)
            return ns.view("datetime64[ns]")
    finite = np.isfinite(offsets)
    if not finite.all() and np.isinf(offsets).any():
        raise TimeRangeError(f"{what} holds an infinite time")
    safe = np.where(finite, offsets, 0.0)
    whole = np.floor(safe)
    limit = (_NS_MAX - abs(base_ns)) // unit_ns - 1
    if whole.size and (whole.max() > limit or whole.min() < -limit):
        raise TimeRangeError(f"{what} holds a time outside datetime64[ns]'s range")
    ns = whole.astype(np.int64) * np.int64(unit_ns)
    ns += np.rint((safe - whole) * unit_ns).astype(np.int64)
    ns += np.int64(base_ns)
    result = ns.view("datetime64[ns]")
    if not finite.all():
        result[~finite] = np.datetime64("NaT")
    return result


NS_PER_DAY = _NS_PER_DAY
NS_PER_SECOND = _NS_PER_SECOND
