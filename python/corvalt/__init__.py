"""corvalt for Python: reads PQDIF power-quality files through libcorvalt.so
and hands their observations over as Python objects and NumPy arrays.

    import corvalt
    with corvalt.open("examples/sample.pqd") as f:
        for obs in f.observations():
            for channel in obs.channels:
                for series in channel.series:
                    print(obs.name, channel.name, series.values()[:5])

The library is looked for through the environment variable CORVALT_LIBRARY,
then next to this package, then through the loader's search.
"""

from ._file import File, Record, open
from ._library import load as _load
from ._observation import (
    DEFAULT_EPOCH,
    Channel,
    Observation,
    Series,
    Trigger,
    days_to_datetime,
)
from .errors import (
    ChannelError,
    ClosedError,
    CorvaltError,
    LibraryNotFoundError,
    ObservationError,
    OpenError,
    RecordIndexError,
    SeriesError,
)


def library_version():
    """The loaded library's version text ("corvalt-native-bridge/1.0")."""
    return _load().corvalt_version().decode("ascii")


__all__ = [
    "Channel", "ChannelError", "ClosedError", "CorvaltError", "DEFAULT_EPOCH",
    "File", "LibraryNotFoundError", "Observation", "ObservationError",
    "OpenError", "Record", "RecordIndexError", "Series", "SeriesError",
    "Trigger", "days_to_datetime", "library_version", "open",
]
