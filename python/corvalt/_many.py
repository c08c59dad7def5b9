"""Many files at once: each opened on a handle of its own and worked on by
a thread of a pool, the results taken in the order of the paths."""

from __future__ import annotations

import concurrent.futures
import datetime
import os
from typing import Callable, Iterable, List, Optional, TypeVar

from ._file import File, PathLike, open
from ._times import DEFAULT_EPOCH

T = TypeVar("T")


def available_cores() -> int:
    """The cores this process may run on."""
    try:
        return max(1, len(os.sched_getaffinity(0)))
    except (AttributeError, OSError):
        return max(1, os.cpu_count() or 1)


def map_files(work: Callable[[File], T], paths: Iterable[PathLike], *,
              jobs: Optional[int] = None, epoch: datetime.datetime = DEFAULT_EPOCH,
              partial: bool = False) -> List[T]:
    """Opens every path (as ``corvalt.open(path, epoch=..., partial=...)``)
    and calls ``work(file)`` on it on a pool of ``jobs`` threads (by default
    as many as the cores this process may use), each file on a handle of
    its own, closing it when work returns. Returns the results in the order
    of the paths: what ``[work(open(p)) for p in paths]`` gives, only
    sooner. The library reads and decodes without the interpreter's lock,
    so files read at once read on as many cores. An error of an open or of
    work is raised at its path's turn; work not yet started is then
    dropped. work runs on several threads at once: it should keep to its
    file and its own results."""
    paths = list(paths)
    jobs = available_cores() if jobs is None else int(jobs)
    if jobs < 1:
        raise ValueError(f"jobs must be at least 1, not {jobs}")

    def one(path: PathLike) -> T:
        with open(path, epoch=epoch, partial=partial) as file:
            return work(file)

    if jobs == 1 or len(paths) <= 1:
        return [one(path) for path in paths]
    pool = concurrent.futures.ThreadPoolExecutor(max_workers=min(jobs, len(paths)))
    try:
        results = list(pool.map(one, paths))
    except BaseException:
        pool.shutdown(wait=True, cancel_futures=True)
        raise
    pool.shutdown(wait=True)
    return results
