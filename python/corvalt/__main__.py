"""``python3 -m corvalt plot FILE OBS -o out.png``: draws observation OBS
(counted as the tool counts, from 0 in file order) of FILE into a PNG,
SVG or PDF file."""

from __future__ import annotations

import argparse
import sys
from typing import List, Optional

from . import CorvaltError, open as open_file


def main(arguments: Optional[List[str]] = None) -> int:
    """Runs the command line; returns the exit status."""
    parser = argparse.ArgumentParser(prog="python3 -m corvalt",
                                     description="Pictures of PQDIF observations.")
    commands = parser.add_subparsers(dest="command", required=True)
    plot = commands.add_parser("plot", help="draw one observation into an image file")
    plot.add_argument("file", help="the PQDIF file")
    plot.add_argument("obs", type=int, help="the observation, counted from 0 in file order")
    plot.add_argument("-o", "--output", required=True, help="the image file to write")
    plot.add_argument("--dpi", type=int, default=100, help="resolution (default 100)")
    options = parser.parse_args(arguments)

    import matplotlib

    matplotlib.use("Agg")
    try:
        with open_file(options.file) as f:
            observation = f.observations[options.obs]
            figure = observation.plot()
            figure.savefig(options.output, dpi=options.dpi, bbox_inches="tight")
    except (CorvaltError, OSError) as error:
        print(f"python3 -m corvalt: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
