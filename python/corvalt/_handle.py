"""The C handle of one open file and the observations live on it, kept
apart from the public objects so that whatever order the garbage collector
finalizes those in, observations are released before the handle goes."""

import ctypes
import threading

from .errors import ClosedError

GUID_TEXT_SIZE = 64  # 36 characters and the NUL, with room to spare
_TEXT_SIZE = 256
_TEXT_LIMIT = 1 << 20


def decode_text(raw):
    """Stored texts are byte strings; UTF-8 when they are, else Latin-1,
    which takes every byte."""
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return raw.decode("latin-1")


def read_text(call):
    """Runs call(buffer, size) -> int with growing buffers until the text it
    writes is not cut (the interface cuts silently at size - 1). Returns the
    text, or None when the call fails."""
    size = _TEXT_SIZE
    while True:
        buffer = ctypes.create_string_buffer(size)
        if not call(buffer, size):
            return None
        raw = buffer.value
        if len(raw) < size - 1 or size >= _TEXT_LIMIT:
            return decode_text(raw)
        size *= 2


class ObservationCell:
    """One observation pointer. Cells, not raw addresses, identify live
    observations: the library may hand out a released address again."""

    __slots__ = ("pointer", "__weakref__")

    def __init__(self, pointer):
        self.pointer = pointer


class HandleState:
    """Owns a pqdif_handle and the observations requested on it. The lock
    serializes every call on the handle: ctypes lets other threads run, and
    finalizers may fire on any thread."""

    def __init__(self, library, handle):
        self.library = library
        self.handle = handle
        self.live = set()
        self.lock = threading.RLock()

    @property
    def closed(self):
        return self.handle is None

    def require_open(self, what):
        if self.handle is None:
            raise ClosedError(f"{what}: the file is closed")
        return self.handle

    def adopt(self, pointer):
        cell = ObservationCell(pointer)
        self.live.add(cell)
        return cell

    def is_live(self, cell):
        return self.handle is not None and cell in self.live

    def release(self, cell):
        with self.lock:
            if self.handle is None or cell not in self.live:
                return
            self.live.discard(cell)
            self.library.pqdif_release_observation(self.handle, cell.pointer)

    def close(self):
        with self.lock:
            handle = self.handle
            if handle is None:
                return
            self.handle = None
            try:
                for cell in self.live:
                    self.library.pqdif_release_observation(handle, cell.pointer)
                self.live.clear()
            finally:
                self.library.pqdif_destroy(handle)
