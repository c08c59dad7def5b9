"""Opening a PQDIF file through the library: the File object, its record
list and the requests for its observations."""

import contextlib
import ctypes
import datetime
import operator
import os
import weakref

from . import _library
from ._handle import GUID_TEXT_SIZE, HandleState, read_text
from ._observation import DEFAULT_EPOCH, Observation
from .errors import ObservationError, OpenError, RecordIndexError

OBSERVATION_KIND = "tagRecObservation"


class Record:
    """One record of a file: its index, its kind as the dictionary names it
    ("tagRecObservation", "< Unrecognized >", ...) and its tag as GUID text."""

    __slots__ = ("index", "kind", "tag")

    def __init__(self, index, kind, tag):
        self.index = index
        self.kind = kind
        self.tag = tag

    def __eq__(self, other):
        if not isinstance(other, Record):
            return NotImplemented
        return (self.index, self.kind, self.tag) == (other.index, other.kind, other.tag)

    def __hash__(self):
        return hash((self.index, self.kind, self.tag))

    def __repr__(self):
        return f"Record(index={self.index}, kind={self.kind!r}, tag={self.tag!r})"


def _open_failure(path, records_listed):
    shown = os.fsdecode(path)
    if not os.path.exists(path):
        reason = "no such file"
    elif os.path.isdir(path):
        reason = "it is a directory"
    elif records_listed == 0:
        reason = ("not a PQDIF file, or its first record cannot be read or asks "
                  "for a compression the library does not support")
    else:
        reason = (f"its record chain breaks after {records_listed} records "
                  "(open with partial=True to read those)")
    return OpenError(f"cannot open {shown!r}: {reason}", path, records_listed)


class File:
    """A PQDIF file opened through the library; use ``corvalt.open``.

    Closing (``close()``, the end of a ``with`` block, or garbage
    collection) releases every observation still live on it and then the
    library's handle. A File and what comes from it are used by one thread
    at a time; calls from several threads are serialized.
    """

    def __init__(self, path, *, epoch=DEFAULT_EPOCH, quiet=True, partial=False):
        if not isinstance(epoch, datetime.datetime):
            raise TypeError("epoch must be a datetime.datetime")
        self.path = os.fspath(path)
        self.epoch = epoch
        encoded = os.fsencode(self.path)
        if b"\0" in encoded:
            raise OpenError(f"cannot open {self.path!r}: the path holds a NUL byte",
                            self.path)
        library = _library.load()
        handle = library.pqdif_create()
        if not handle:
            raise OpenError(f"cannot open {self.path!r}: the library could not "
                            "create a handle", self.path)
        self._state = HandleState(library, handle)
        self._closer = weakref.finalize(self, self._state.close)
        try:
            quieting = _library.quiet_stdout() if quiet else contextlib.nullcontext()
            with quieting:
                complete = library.pqdif_open(handle, encoded) == 1
            count = library.pqdif_record_count(handle)
            if not complete and (not partial or count <= 0):
                raise _open_failure(self.path, max(count, 0))
            self.complete = complete
            self.records = tuple(self._read_record(index) for index in range(count))
        except BaseException:
            self._closer()
            raise

    def _read_record(self, index):
        library = self._state.library
        tag = ctypes.create_string_buffer(GUID_TEXT_SIZE)
        kind = read_text(
            lambda buffer, size: library.pqdif_record_info(
                self._state.handle, index, tag, GUID_TEXT_SIZE, buffer, size
            )
        )
        if kind is None:
            raise OpenError(f"cannot describe record {index} of {self.path!r}",
                            self.path, index)
        return Record(index, kind, tag.value.decode("ascii"))

    @property
    def closed(self):
        return self._state.closed

    def close(self):
        """Releases the file's observations, then its handle; idempotent."""
        self._closer()

    def __enter__(self):
        return self

    def __exit__(self, *exc_info):
        self.close()

    def __repr__(self):
        state = "closed" if self.closed else f"{len(self.records)} records"
        return f"<corvalt.File {self.path!r} {state}>"

    @property
    def live_observations(self):
        """How many observations are live on the library's side."""
        return len(self._state.live)

    def observation(self, index):
        """The observation at record index (as in ``records``)."""
        state = self._state
        try:
            index = operator.index(index)
        except TypeError:
            raise TypeError("a record index must be an integer") from None
        with state.lock:
            handle = state.require_open(f"observation {index} of {self.path!r}")
            if not 0 <= index < len(self.records):
                raise RecordIndexError(
                    f"{self.path!r} has no record {index} "
                    f"(it has {len(self.records)})"
                )
            pointer = state.library.pqdif_request_observation(handle, index)
            if not pointer:
                kind = self.records[index].kind
                why = ("it is not an observation" if kind != OBSERVATION_KIND
                       else "its body cannot be read")
                raise ObservationError(
                    f"cannot request record {index} ({kind}) of {self.path!r} "
                    f"as an observation: {why}"
                )
            cell = state.adopt(pointer)
        return Observation(self, index, cell)

    def observations(self):
        """Yields an Observation for each observation record, in file order."""
        for record in self.records:
            if record.kind == OBSERVATION_KIND:
                yield self.observation(record.index)


def open(path, *, epoch=DEFAULT_EPOCH, quiet=True, partial=False):  # noqa: A001
    """Opens the PQDIF file at path (str, bytes or os.PathLike).

    epoch: the day from which stored times are counted for the datetime
    properties. quiet: keep the library's trace lines off standard output.
    partial: when the record chain breaks, open with the records listed
    before the break (``complete`` is then False) instead of raising.
    """
    return File(path, epoch=epoch, quiet=quiet, partial=partial)
