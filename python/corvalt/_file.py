"""Opening a PQDIF file: the File object, its record list and its
observations."""

from __future__ import annotations

import datetime
import operator
import errno
import os
import stat
import weakref
from typing import (Any, BinaryIO, Iterator, List, NamedTuple, Optional, Sequence, Tuple, Union,
                    overload)

from . import _reader
from ._observation import Observation
from ._times import DEFAULT_EPOCH
from .errors import ClosedError, ObservationError, OpenError, RecordIndexError

OBSERVATION_KIND = "tagRecObservation"

PathLike = Union[str, "os.PathLike[str]", "os.PathLike[bytes]"]
#: What corvalt.open takes: a path, a file image (bytes, bytearray,
#: memoryview) or a binary file object.
Source = Union[PathLike, bytes, bytearray, memoryview, BinaryIO]


class Record:
    """One record of a file: its index, its kind as the dictionary names it
    ("tagRecObservation", "< Unrecognized >", ...) and its tag as GUID text."""

    __slots__ = ("index", "kind", "tag")

    def __init__(self, index: int, kind: str, tag: str) -> None:
        self.index = index
        self.kind = kind
        self.tag = tag

    def __eq__(self, other: object) -> bool:
        if not isinstance(other, Record):
            return NotImplemented
        return (self.index, self.kind, self.tag) == (other.index, other.kind, other.tag)

    def __hash__(self) -> int:
        return hash((self.index, self.kind, self.tag))

    def __repr__(self) -> str:
        return f"Record(index={self.index}, kind={self.kind!r}, tag={self.tag!r})"


class Problem(NamedTuple):
    """One thing a file lost, as ``File.problems`` lists it: the index of
    the record it concerns (None when it concerns the file as a whole: a
    broken record chain, series the file's allowance refused to expand)
    and what was lost, in the words of the tool's
    warning. ``str(problem)`` is the line to show ("record 4: the body runs
    past the end of the file (12 of 80 bytes present)")."""

    record: Optional[int]
    text: str

    def __str__(self) -> str:
        return self.text if self.record is None else f"record {self.record}: {self.text}"


def _refuse_what_is_no_regular_file(path: str) -> None:
    """Raises OpenError with the system's reason when path cannot be read
    as a regular file: missing, a directory, a FIFO or device (which would
    block or read forever), a symlink loop, no permission."""
    try:
        status = os.stat(path)
        if stat.S_ISDIR(status.st_mode):
            reason = "it is a directory"
        elif not stat.S_ISREG(status.st_mode):
            reason = "not a regular file"
        else:
            os.close(os.open(path, os.O_RDONLY | os.O_NONBLOCK))
            return
    except OSError as error:
        reason = ("no such file" if error.errno == errno.ENOENT
                  else os.strerror(error.errno) if error.errno else str(error))
    raise OpenError(f"cannot open {path!r}: {reason}", path)


def _open_failure(reader: "_reader.FileReader", path: Optional[str]) -> OpenError:
    shown = reader.name
    listed = len(reader.records)
    if path is not None and not os.path.exists(path):
        reason = "no such file"
    elif path is not None and os.path.isdir(path):
        reason = "it is a directory"
    elif reader.walk_code == _reader.WALK_TOTAL_FILE_COMPRESSION:
        reason = "it asks for whole-file compression, which the library does not support"
    elif reader.walk_code == _reader.WALK_UNSUPPORTED_ALGORITHM:
        reason = "it asks for a compression algorithm the library does not support"
    elif listed == 0:
        reason = "not a PQDIF file, or its first record cannot be read"
    else:
        reason = (f"its record chain breaks after {listed} records "
                  "(open with partial=True to read those)")
    return OpenError(f"cannot open {shown!r}: {reason}", path if path is not None else shown,
                     listed)


class ObservationList(Sequence[Observation]):
    """The observations of a file in file order: ``f.observations[i]`` is
    the tool's observation ``i`` (negative indices count from the end,
    slices give lists). Each access requests a new Observation; keep the
    one you use."""

    def __init__(self, file: "File") -> None:
        self._file = file

    def __len__(self) -> int:
        return len(self._file._observation_records)

    @overload
    def __getitem__(self, index: int) -> Observation: ...

    @overload
    def __getitem__(self, index: slice) -> List[Observation]: ...

    def __getitem__(self, index):  # type: ignore[no-untyped-def]
        if isinstance(index, slice):
            return [self[i] for i in range(*index.indices(len(self)))]
        try:
            number = operator.index(index)
        except TypeError:
            raise TypeError("an observation index must be an integer") from None
        count = len(self)
        position = number + count if number < 0 else number
        if not 0 <= position < count:
            raise RecordIndexError(
                f"{self._file.path!r} has no observation {number} (it has {count})")
        return self._file._request(position, self._file._observation_records[position])

    def __iter__(self) -> Iterator[Observation]:
        for position in range(len(self)):
            yield self[position]

    def __repr__(self) -> str:
        return f"<corvalt observations of {self._file.path!r}: {len(self)}>"


class File:
    """A PQDIF file opened for reading; use ``corvalt.open``.

    ``records`` lists every record; ``observations`` is the sequence of
    observations in file order. Closing (``close()``, the end of a
    ``with`` block, or garbage collection) releases every observation
    still live on it and then the library's handle. A File and what comes
    from it are used by one thread at a time; calls from several threads
    are serialized.
    """

    def __init__(self, source: Source, *, epoch: datetime.datetime = DEFAULT_EPOCH,
                 partial: bool = False) -> None:
        if not isinstance(epoch, datetime.datetime):
            raise TypeError("epoch must be a datetime.datetime")
        self.epoch = epoch
        is_path = isinstance(source, (str, os.PathLike))
        path = os.fsdecode(os.fspath(source)) if is_path else None
        if path is not None and "\0" in path:
            raise OpenError(f"cannot open {path!r}: the path holds a NUL byte", path)
        if path is not None:
            _refuse_what_is_no_regular_file(path)
        try:
            reader = _reader.open_source(source)
        except MemoryError:
            raise OpenError(f"cannot open {path or '<memory>'!r}: out of memory",
                            path or "<memory>") from None
        except ValueError as error:  # an image the reader cannot take (2 GiB or more)
            raise OpenError(f"cannot open {path or '<memory>'!r}: {error}",
                            path or "<memory>") from None
        #: The path as given (str), or "<memory>" / the file object's name.
        self.path: str = path if path is not None else reader.name
        self._reader = reader
        self._series_definitions: dict = {}
        # The wide frames' plans, by observation shape, and what they are
        # made of, by channel definition and series count.
        self._frame_plans: dict = {}
        self._channel_templates: dict = {}
        self._frame_levels: dict = {}
        self._closer = weakref.finalize(self, reader.close)
        try:
            if not reader.walked and (not partial or not reader.records):
                raise _open_failure(reader, path)
            self.records: Tuple[Record, ...] = tuple(
                Record(index, kind, tag) for index, (kind, tag) in enumerate(reader.records))
            self._observation_records = [
                r.index for r in self.records if r.kind == OBSERVATION_KIND]
            self._numbers = {record: number
                             for number, record in enumerate(self._observation_records)}
        except BaseException:
            self._closer()
            raise

    @property
    def complete(self) -> bool:
        """False when the file lost data as far as it was read so far: a
        broken record chain (possible with partial=True), a header or body
        past the end of the file, a body that does not inflate to its end,
        a body read only in part. Bodies are read when observations are,
        so a damaged body counts once it was read: check after reading.
        Once the file is closed, as it was at close."""
        return self._reader.integrity()[0]

    @property
    def problems(self) -> List[Problem]:
        """What the file lost as far as it was read so far, one
        ``Problem(record, text)`` each: a broken chain first, then by
        record in record order, then losses of the whole file; empty when
        ``complete``. Computed on each access, like
        ``complete``."""
        return [Problem(record, text) for record, text in self._reader.integrity()[1]]

    def _memory_allowance(self) -> int:
        """The memory a read of the file may hold: 256 MiB and 64 times
        its size."""
        return (256 << 20) + 64 * self._reader.size

    @property
    def closed(self) -> bool:
        """True once the file is closed."""
        return self._reader.closed

    def close(self) -> None:
        """Releases the file's observations, then its handle; idempotent."""
        self._closer()

    def __enter__(self) -> "File":
        return self

    def __exit__(self, *exc_info: object) -> None:
        self.close()

    def __repr__(self) -> str:
        state = "closed" if self.closed else f"{len(self.records)} records"
        return f"<corvalt.File {self.path!r} {state}>"

    @property
    def live_observations(self) -> int:
        """How many observations are live on the library's side."""
        return self._reader.live_count

    @property
    def observations(self) -> ObservationList:
        """The file's observations in file order: ``observations[i]`` is
        the tool's observation ``i``."""
        return ObservationList(self)

    def timeline(self, channels: Any = None, value_types: Any = None, *, phases: Any = None,
                 quantities: Any = None, characteristics: Any = None,
                 flat: bool = False) -> Any:
        """The timeline of every observation of the file, as ``corvalt
        export FILE --timeline`` writes it: see ``corvalt.timeline``."""
        from . import _timeline

        selection = _timeline.Selection(channels, phases, quantities, value_types,
                                        characteristics)
        return _timeline.file_timeline(self, selection, flat)

    def observation_at_record(self, record_index: int) -> Observation:
        """The observation whose record is ``records[record_index]``.
        Raises RecordIndexError when there is no such record and
        ObservationError when it is not an observation or its body cannot
        be read."""
        try:
            index = operator.index(record_index)
        except TypeError:
            raise TypeError("a record index must be an integer") from None
        if not 0 <= index < len(self.records):
            if self.closed:
                raise ClosedError(f"record {index} of {self.path!r} cannot be used: "
                                  "the file is closed")
            raise RecordIndexError(
                f"{self.path!r} has no record {index} (it has {len(self.records)})")
        return self._request(self._numbers.get(index), index)

    def _request(self, number: Optional[int], record_index: int) -> Observation:
        reader = self._reader.request(record_index)
        if reader is None:
            kind = self.records[record_index].kind
            why = ("it is not an observation" if kind != OBSERVATION_KIND
                   else "its body cannot be read")
            raise ObservationError(
                f"cannot request record {record_index} ({kind}) of {self.path!r} "
                f"as an observation: {why}")
        if number is None:
            reader.release()
            raise ObservationError(
                f"cannot request record {record_index} "
                f"({self.records[record_index].kind}) of {self.path!r} as an "
                "observation: it is not an observation")
        return Observation(self, number, record_index, reader)


def open(source: Source, *, epoch: datetime.datetime = DEFAULT_EPOCH,  # noqa: A001
         partial: bool = False) -> File:
    """Opens a PQDIF file: a path (str or os.PathLike), a file image in
    memory (bytes, bytearray, memoryview; read in place, so keep a mutable
    one unchanged while the file is open) or a binary file object (read to
    its end at once).

    epoch: the day from which stored times are counted (1899-12-30, the
    convention of writers in the field, unless given). partial: when the
    record chain breaks, open with the records listed before the break
    (``complete`` is then False) instead of raising. Check ``complete`` and
    ``problems`` after reading: a file cut short or damaged inside a body
    opens without error. Nothing is written to standard output.
    """
    return File(source, epoch=epoch, partial=partial)
