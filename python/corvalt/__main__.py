"""``python3 -m corvalt plot FILE OBS [--channel C ...] [--from T --to T]
[--nominal V] -o out.png``: draws observation OBS (counted as the tool counts, from 0 in
file order) of FILE into a PNG, SVG or PDF file, as Observation.plot
draws it."""

from __future__ import annotations

import argparse
import sys
from typing import Any, List, Optional

from . import CorvaltError, open as open_file


def _edge(text: Optional[str]) -> Any:
    """A window edge: seconds on a waveform's axis (from the trigger) when
    it is a number, else an absolute time in ISO 8601."""
    if text is None:
        return None
    try:
        return float(text)
    except ValueError:
        return text


def main(arguments: Optional[List[str]] = None) -> int:
    """Runs the command line; returns the exit status."""
    parser = argparse.ArgumentParser(prog="python3 -m corvalt",
                                     description="Pictures of PQDIF observations.")
    commands = parser.add_subparsers(dest="command", required=True)
    plot = commands.add_parser("plot", help="draw one observation into an image file")
    plot.add_argument("file", help="the PQDIF file")
    plot.add_argument("obs", type=int, help="the observation, counted from 0 in file order")
    plot.add_argument("-o", "--output", required=True, help="the image file to write")
    plot.add_argument("--channel", action="append", default=None,
                      help="a channel index, name or glob of names (\"V*\"); repeat for more")
    plot.add_argument("--from", dest="start", default=None,
                      help="window start: seconds from the trigger, or an ISO 8601 time")
    plot.add_argument("--to", dest="end", default=None,
                      help="window end: seconds from the trigger, or an ISO 8601 time")
    plot.add_argument("--no-envelope", action="store_true",
                      help="leave out a waveform's half-cycle RMS envelope")
    plot.add_argument("--nominal", type=float, default=None,
                      help="nominal voltage (V): an event's reference where the file stores none")
    plot.add_argument("--dpi", type=int, default=100, help="resolution (default 100)")
    options = parser.parse_args(arguments)

    import matplotlib

    matplotlib.use("Agg")
    window = None
    if options.start is not None or options.end is not None:
        window = (_edge(options.start), _edge(options.end))
    channels = None
    if options.channel is not None:
        channels = [int(c) if c.isdigit() else c for c in options.channel]
    try:
        with open_file(options.file) as f:
            observation = f.observations[options.obs]
            figure = observation.plot(channels=channels, window=window,
                                      envelope=not options.no_envelope,
                                      nominal=options.nominal)
            figure.savefig(options.output, dpi=options.dpi, bbox_inches="tight")
    except (CorvaltError, OSError, ValueError) as error:
        print(f"python3 -m corvalt: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
