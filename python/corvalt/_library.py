"""Finds and loads libcorvalt.so, declares the C prototypes of its nineteen
functions, and keeps the record walk's trace off the process's stdout."""

import contextlib
import ctypes
import os
import sys
import threading

from .errors import LibraryNotFoundError

LIBRARY_NAME = "libcorvalt.so"
ENVIRONMENT_VARIABLE = "CORVALT_LIBRARY"
VERSION_PREFIX = "corvalt-native-bridge/"

_c_int_p = ctypes.POINTER(ctypes.c_int)
_c_double_p = ctypes.POINTER(ctypes.c_double)
_c_char_p = ctypes.POINTER(ctypes.c_char)  # caller-owned text buffers
_handle = ctypes.c_void_p
_observation = ctypes.c_void_p

# name: (result type, argument types), in the order of api/corvalt.h.
_PROTOTYPES = {
    "corvalt_version": (ctypes.c_char_p, []),
    "pqdif_create": (_handle, []),
    "pqdif_destroy": (None, [_handle]),
    "pqdif_close": (ctypes.c_int, [_handle]),
    "pqdif_record_count": (ctypes.c_int, [_handle]),
    "pqdif_open": (ctypes.c_int, [_handle, ctypes.c_char_p]),
    "pqdif_record_info": (
        ctypes.c_int,
        [_handle, ctypes.c_int, _c_char_p, ctypes.c_int, _c_char_p, ctypes.c_int],
    ),
    "pqdif_request_observation": (_observation, [_handle, ctypes.c_int]),
    "pqdif_release_observation": (ctypes.c_int, [_handle, _observation]),
    "pqdif_observation_info": (
        ctypes.c_int,
        [_handle, _observation, _c_double_p, _c_char_p, ctypes.c_int, _c_int_p],
    ),
    "pqdif_observation_trigger_info": (
        ctypes.c_int,
        [_handle, _observation, _c_int_p, _c_double_p],
    ),
    "pqdif_observation_channel_info": (
        ctypes.c_int,
        [_handle, _observation, ctypes.c_int, _c_char_p, ctypes.c_int, _c_int_p],
    ),
    "pqdif_observation_channel_info_ex": (
        ctypes.c_int,
        [
            _handle, _observation, ctypes.c_int, _c_char_p, ctypes.c_int,
            _c_int_p, _c_int_p, _c_char_p, ctypes.c_int, _c_int_p,
        ],
    ),
    "pqdif_observation_channel_freq": (
        ctypes.c_int,
        [_handle, _observation, ctypes.c_int, _c_double_p],
    ),
    "pqdif_observation_channel_group_id": (
        ctypes.c_int,
        [_handle, _observation, ctypes.c_int, _c_int_p],
    ),
    "pqdif_observation_series_info": (
        ctypes.c_int,
        [
            _handle, _observation, ctypes.c_int, ctypes.c_int, _c_int_p,
            _c_char_p, ctypes.c_int, _c_char_p, ctypes.c_int,
        ],
    ),
    "pqdif_observation_series_info_ex": (
        ctypes.c_int,
        [
            _handle, _observation, ctypes.c_int, ctypes.c_int, _c_int_p,
            _c_char_p, ctypes.c_int, _c_char_p, ctypes.c_int, _c_int_p,
            _c_double_p, _c_double_p,
        ],
    ),
    "pqdif_observation_series_data": (
        ctypes.c_int,
        [
            _handle, _observation, ctypes.c_int, ctypes.c_int,
            ctypes.POINTER(_c_double_p), _c_int_p,
        ],
    ),
    "pqdif_free_double_array": (None, [_c_double_p]),
}

_load_lock = threading.Lock()
_loaded = None


def _candidates():
    """(description, what to pass to the loader, whether it is a file path,
    whether a miss ends the search)."""
    explicit = os.environ.get(ENVIRONMENT_VARIABLE)
    if explicit:
        # An explicit choice is never silently replaced by another library.
        yield f"{ENVIRONMENT_VARIABLE}={explicit}", explicit, True, True
        return
    beside = os.path.join(os.path.dirname(os.path.abspath(__file__)), LIBRARY_NAME)
    yield f"next to the package ({beside})", beside, True, False
    yield f"the loader's search for {LIBRARY_NAME}", LIBRARY_NAME, False, True


def _declare(library, where):
    for name, (result, arguments) in _PROTOTYPES.items():
        try:
            function = getattr(library, name)
        except AttributeError:
            raise LibraryNotFoundError(
                f"the library loaded from {where} lacks the function {name}"
            ) from None
        function.restype = result
        function.argtypes = arguments
    version = library.corvalt_version()
    text = version.decode("ascii", "replace") if version else ""
    if not text.startswith(VERSION_PREFIX):
        raise LibraryNotFoundError(
            f"the library loaded from {where} reports version {text!r}, "
            f"not {VERSION_PREFIX}..."
        )
    return library


def _find_and_load():
    tried = []
    for description, target, is_path, final in _candidates():
        if is_path and not os.path.isfile(target):
            tried.append(f"{description}: no such file")
            if final:
                break
            continue
        try:
            library = ctypes.CDLL(os.path.abspath(target) if is_path else target)
        except OSError as error:
            tried.append(f"{description}: {error}")
            break  # a library that is there but will not load is not skipped
        return _declare(library, description)
    raise LibraryNotFoundError(
        f"cannot load {LIBRARY_NAME}; looked at: " + "; ".join(tried)
        + f". Build the library, or set {ENVIRONMENT_VARIABLE} to its path."
    )


def load():
    """The loaded library with its prototypes declared (loaded once)."""
    global _loaded
    with _load_lock:
        if _loaded is None:
            _loaded = _find_and_load()
        return _loaded


def _c_runtime():
    libc = ctypes.CDLL(None)
    libc.fflush.restype = ctypes.c_int
    libc.fflush.argtypes = [ctypes.c_void_p]
    return libc


_libc = None
# Moving fd 1 is process-wide; two opens at once would save each other's
# redirection and leave stdout on /dev/null.
_stdout_lock = threading.Lock()


@contextlib.contextmanager
def quiet_stdout():
    """Points file descriptor 1 at /dev/null for the body, then restores it,
    flushing C and Python buffers on both sides so no output moves across."""
    global _libc
    with _stdout_lock:
        if _libc is None:
            _libc = _c_runtime()
        with contextlib.suppress(AttributeError, OSError, ValueError):
            sys.stdout.flush()  # None or closed: nothing of ours is pending
        _libc.fflush(None)
        try:
            saved = os.dup(1)
        except OSError:
            saved = None  # fd 1 is closed: the trace goes nowhere anyway
        if saved is None:
            yield
            return
        try:
            null = os.open(os.devnull, os.O_WRONLY)
            try:
                os.dup2(null, 1)
            finally:
                os.close(null)
            try:
                yield
            finally:
                _libc.fflush(None)
                os.dup2(saved, 1)
        finally:
            os.close(saved)
