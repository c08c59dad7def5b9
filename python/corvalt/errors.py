"""The exceptions of the corvalt package: every failure of reading a file
arrives as one of these, saying what failed on what."""


class CorvaltError(Exception):
    """Base of every error the package raises."""


class OpenError(CorvaltError, OSError):
    """A file could not be opened as a PQDIF file.

    ``path`` is the path as given; ``records_listed`` is how many records
    the walk listed before it stopped (0 when none).
    """

    def __init__(self, message, path, records_listed=0):
        super().__init__(message)
        self.path = path
        self.records_listed = records_listed

    def __str__(self):
        return self.args[0]


class OutOfMemoryError(CorvaltError, MemoryError):
    """Reading a file ran out of memory (under a memory limit, say)."""


class ClosedError(CorvaltError, ValueError):
    """A file was used after close, or an observation after its release."""


class RecordIndexError(CorvaltError, IndexError):
    """A record, channel or series index names nothing."""


class ObservationError(CorvaltError):
    """An observation could not be requested or described."""


class ChannelError(CorvaltError):
    """A channel of an observation could not be described."""


class SeriesError(CorvaltError):
    """A series could not be described or decoded."""


class FrameLimitError(CorvaltError):
    """A data frame would take more memory than its file may make the
    package hold: 256 MiB and 64 times the file's size, the bound every
    read of a file keeps to."""


class WriteError(CorvaltError, OSError):
    """A PQDIF file could not be written; ``path`` is the path as given.
    Nothing is left at the path when writing fails."""

    def __init__(self, message, path):
        super().__init__(message)
        self.path = path

    def __str__(self):
        return self.args[0]
